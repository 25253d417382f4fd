// Frame time of the menu drawn by the software renderer at the phone's full 1080x1920 while
// a finger drags the page row back and forth (mid-swipe: the row moves every frame). Each
// iteration is one whole frame; the median is what to read.

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "engine/render/RenderLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/account/AccountManager.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/menu/MenuScene.h"
#include "game/menu/MenuSceneBuilder.h"
#include "game/menu/S_MenuScrolling.h"
#include "game/ui/SceneNames.h"
#include "game/ui/UiPrefabs.h"

namespace {

void BM_MenuFrameMidSwipe(benchmark::State& state) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    Engine::Runtime runtime;
    Corvane::Core::AccountDetails account;
    account.username = "GHOSTLY";
    account.coinBalance = 1250;
    account.gemBalance = 40;
    account.currentTrophy = 320;
    account.rank = 7;
    // The account and the configuration go into their shared managers before the scene is loaded,
    // so the menu finds them in place when it is built.
    Corvane::SDK::AccountManager::Instance()->accountDetails = account;
    Corvane::Core::GameConfiguration config;
    config.bottomMenuTips = {"Draw the lane's symbol to shoot its ghost.",
                             "Combos send ghosts to your opponent.",
                             "Kills charge your weapon's power-up."};
    Corvane::SDK::GameInfoManager::Instance()->gameConfig = config;
    Corvane::Core::UiPrefabs::RegisterAll();
    Corvane::Core::UiPrefabs::CreateCommonServices();
    Corvane::Menu::MenuSceneBuilder::Register();
    Engine::SceneManager::LoadScene(Corvane::Core::SceneNames::MenuScene);

    Engine::RenderLoopOptions loopOptions;
    loopOptions.mode = Engine::RenderMode::Offscreen;
    Engine::RenderLoop loop(runtime, loopOptions);
    std::string error;
    if (!loop.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Two simulated seconds let the menu load and settle before the benchmark looks it up, and
    // they stay outside the timing.
    runtime.Simulate(2.0);
    auto* menu = Engine::FindObjectOfType<Corvane::Menu::MenuScene>();
    if (!menu || !menu->menuScrolling) {
        state.SkipWithError("no menu");
        return;
    }
    auto* row = menu->menuScrolling->GetComponent<Engine::RectTransform>();
    // The row's centre is converted from canvas to screen coordinates, the space in which the
    // pointer events below are given.
    const Engine::Vector2 centre = row->canvas()->CanvasToScreen(row->GetCanvasRect().center());
    Engine::EventSystem& events = Engine::EventSystem::Current();
    // The finger goes down once before the loop and is lifted only after it, so every timed frame
    // falls inside a single drag.
    events.PointerDown(0, centre);
    float x = centre.x, step = -9.0f;
    const float startX = menu->menuScrolling->ContentX();
    int frames = loop.renderer()->frameCount();
    for (auto _ : state) {
        // Back and forth across a page width, never letting go.
        x += step;
        // The direction flips once the finger is more than 400 away from the centre. At 9 per
        // frame it turns after 45 frames, at -405, and the next step brings it back to -396,
        // inside the range, so it cannot flip twice in a row. The 120 iterations end at +270, away
        // from the starting point.
        if (x < centre.x - 400.0f || x > centre.x + 400.0f) step = -step;
        // The pointer moves before the frame runs, so the frame already responds to the new
        // position.
        events.PointerMove(0, {x, centre.y});
        runtime.RunFrame(1.0 / 60.0);
    }
    // These two counters show that the run measured what it claims: frames were really drawn, and
    // the row ended somewhere other than where it began.
    state.counters["framesDrawn"] = loop.renderer()->frameCount() - frames;
    state.counters["rowMoved"] = menu->menuScrolling->ContentX() != startX ? 1 : 0;
    events.PointerUp(0, {x, centre.y});
}
// No repetitions are set here, so ask for them on the command line to get a median.
BENCHMARK(BM_MenuFrameMidSwipe)
    ->Iterations(120)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
