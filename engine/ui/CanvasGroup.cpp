/*
 * Answers alpha, raycast and interaction questions for one object by climbing its parents through
 * a single shared walk.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace Engine {

namespace {
// The callback returns false to stop early. A group that ignores its parents is visited before the
// walk ends, so its own settings still count.
template <class Fn>
void ForEachGroup(const GameObject& object, Fn&& fn) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!fn(*g)) return;
            if (g->ignoreParentGroups()) return;
        }
    }
}
}  // namespace

float CanvasGroup::AlphaFor(const GameObject& object) {
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        if (!g.blocksRaycasts()) blocks = false;
        // One group that refuses settles the answer, so the walk stops there; with no groups the
        // result stays true.
        return blocks;
    });
    return blocks;
}

bool CanvasGroup::InteractableFor(const GameObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        if (!g.interactable()) on = false;
        return on;
    });
    return on;
}

}  // namespace Engine
