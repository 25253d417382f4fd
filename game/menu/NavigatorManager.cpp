/*
 * Collects the child objects as highlights, then shows one by hiding the whole row before
 * switching the chosen one on.
 */
#include "game/menu/NavigatorManager.h"

#include "engine/core/Transform.h"

namespace Corvane::Menu {

void NavigatorManager::Awake() {
    highlights.clear();
    for (int i = 0; i < transform().childCount(); ++i)
        highlights.emplace_back(&transform().GetChild(i)->gameObject());
}

void NavigatorManager::EnableNavigator(Engine::GameObject* highlight) {
    for (auto& h : highlights)
        if (h) h->SetActive(false);
    if (highlight) highlight->SetActive(true);
}

// An index outside the row changes nothing, so the present highlight stays.
void NavigatorManager::EnableNavigator(int index) {
    if (index >= 0 && index < static_cast<int>(highlights.size()))
        EnableNavigator(highlights[static_cast<size_t>(index)].get());
}

}  // namespace Corvane::Menu
