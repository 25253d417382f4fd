// Per-frame costs of the UI toolkit at phone scale: building the draw list and hit testing a
// menu-sized canvas, and advancing many tweens and animators at once.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"

using namespace Engine;

namespace {

// 20 panels of 10 rows, each row a picture, a label and a button: about 600 graphics, four
// levels deep, like a busy menu page.
Canvas* BuildMenu() {
    // The caller must have a live Runtime before calling this, as each benchmark here does. Every
    // object hangs under this root, and only the canvas is returned, because callers reach the
    // rest through it or through the EventSystem.
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    for (int p = 0; p < 20; ++p) {
        GameObject* panel = GameObject::Create("panel" + std::to_string(p), root);
        auto* prt = panel->AddComponent<RectTransform>();
        prt->SetAnchors({0, 0}, {1, 1});
        prt->SetSizeDelta({-40, -40});
        for (int r = 0; r < 10; ++r) {
            GameObject* row = GameObject::Create("row", panel);
            auto* rrt = row->AddComponent<RectTransform>();
            rrt->SetAnchors({0, 1}, {1, 1});
            rrt->SetPivot({0.5f, 1});
            // Rows are 150 units apart and 140 high, which leaves a gap of 10: row 0 sits at 0,
            // row 1 at -150 and row 9 at -1350.
            rrt->SetAnchoredPosition({0, -r * 150.0f});
            rrt->SetSizeDelta({0, 140});
            row->AddComponent<Image>()->SetSprite("Sprites/Row.svg");
            GameObject* label = GameObject::Create("label", row);
            auto* lrt = label->AddComponent<RectTransform>();
            lrt->Stretch({20, 10}, {300, 10});
            label->AddComponent<Text>()->SetText("<b>Row</b> text");
            GameObject* btn = GameObject::Create("button", row);
            auto* brt = btn->AddComponent<RectTransform>();
            brt->SetAnchors({1, 0.5f}, {1, 0.5f});
            brt->SetAnchoredPosition({-150, 0});
            brt->SetSizeDelta({240, 100});
            btn->AddComponent<Image>();
            btn->AddComponent<Button>();
        }
    }
    return canvas;
}

void BM_CanvasDrawList(benchmark::State& state) {
    Runtime rt;
    Canvas* canvas = BuildMenu();
    // Nothing in the menu changes between iterations, so this is the cost of building the list for
    // a page at rest. DoNotOptimize keeps the unused result from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(canvas->BuildDrawList());
}
BENCHMARK(BM_CanvasDrawList)->Unit(benchmark::kMicrosecond);

void BM_RaycastTap(benchmark::State& state) {
    Runtime rt;
    BuildMenu();
    EventSystem& es = EventSystem::Current();
    // The same point is tapped each time, and the time covers the whole Tap call, including any
    // work beyond finding what lies under the point.
    for (auto _ : state)
        es.Tap({870, 1700});
}
BENCHMARK(BM_RaycastTap)->Unit(benchmark::kMicrosecond);

void BM_TweenFrame(benchmark::State& state) {
    Runtime rt;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* o = GameObject::Create("o");
        // The huge duration keeps every tween running for the whole measurement. At 1/60 s per
        // iteration, 1e9 s would take 60 billion iterations, so the number of live tweens stays at
        // the requested count.
        Tween::Move(o, {10, 10, 0}, 1e9f).SetEase(EaseType::EaseInOutBack);
    }
    for (auto _ : state)
        Tween::Update(1.0f / 60.0f, 1.0f / 60.0f);
}
BENCHMARK(BM_TweenFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_AnimatorFrame(benchmark::State& state) {
    Runtime rt;
    // One looping state drives two tracks, one on the animated object itself and one on its child
    // "Label". Looping matters because the last keys are at 1 s, which 60 iterations of 1/60 s
    // reach; without it the animators would soon have nothing left to play.
    auto controller = AnimatorController::FromJson(R"({"states": [{"name": "Pulse", "loop": true,
        "tracks": [{"property": "scale", "keys": [[0, 1], [0.5, 1.2], [1, 1]]},
                   {"path": "Label", "property": "alpha", "keys": [[0, 1], [1, 0.5]]}]}]})");
    std::vector<Animator*> animators;
    for (int i = 0; i < 100; ++i) {
        GameObject* o = GameObject::Create("o");
        // The child's name must match the "path" of the alpha track, or that track would have no
        // target.
        GameObject::Create("Label", o)->AddComponent<Text>();
        auto* a = o->AddComponent<Animator>();
        a->SetController(controller);
        animators.push_back(a);
    }
    // One iteration advances all 100 animators, so divide the reported time by 100 for the cost of
    // one.
    for (auto _ : state)
        for (Animator* a : animators)
            a->Advance(1.0f / 60.0f);
}
BENCHMARK(BM_AnimatorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
