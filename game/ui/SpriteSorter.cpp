/*
 * Gathers the renderers on enabling, then a coroutine writes each one's draw order from its depth.
 */
#include "game/ui/SpriteSorter.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace Corvane::Core {

namespace {
// Returns the address of the renderer's own field, so IeSort can write through it; null marks
// components that Collect leaves out.
int* OrderOf(Engine::Component* c) {
    if (auto* s = dynamic_cast<Engine::SpriteRenderer*>(c)) return &s->sortingOrder;
    if (auto* l = dynamic_cast<Engine::LineRenderer*>(c)) return &l->sortingOrder;
    if (auto* p = dynamic_cast<Engine::ParticleRenderer*>(c)) return &p->sortingOrder;
    return nullptr;
}
}  // namespace

// A z of 0.5 gives -5000 and 0.25 gives -2500. Truncation lets depths less than 0.0001 apart share
// an order.
int SpriteSorter::OrderForDepth(float worldZ) {
    return static_cast<int>(worldZ * DepthScale);
}

void SpriteSorter::Collect(const Engine::GameObject& object, bool recurse) {
    for (const auto& c : object.components())
        if (OrderOf(c.get())) _renderers.emplace_back(c.get());
    if (recurse)
        for (const auto& child : object.children())
            Collect(*child, true);
}

void SpriteSorter::OnEnable() {
    // Only an empty list is filled, so the continuous settings keep the renderers found at the
    // first successful collection.
    if (_renderers.empty()) Collect(gameObject(), includeChildren);
    if (!_renderers.empty()) StartCoroutine(IeSort());
}

Engine::Coroutine SpriteSorter::IeSort() {
    for (;;) {
        // Waiting for the end of the frame lets movement made during it count.
        co_await Engine::WaitForEndOfFrame{};
        for (const auto& r : _renderers)
            if (int* order = r ? OrderOf(r.get()) : nullptr)
                *order = OrderForDepth(r->transform().position().z);
        if (sortingSpeed == SortingSpeed::Once) {
            _renderers.clear();  // the next enabling collects them again
            co_return;
        }
    }
}

}  // namespace Corvane::Core
