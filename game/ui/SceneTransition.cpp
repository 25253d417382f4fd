/*
 * Registers the standard loading screen only when its path has no template yet, instantiates it
 * and hands the scene name to the SceneLoadingTransition component found in it.
 */
#include "game/ui/SceneTransition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "engine/core/SceneManager.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/SceneLoadingTransition.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Core {

void SceneTransition::PerformTransition(const std::string& specificScene) {
    // Content may register its own loading screen; otherwise the framework's standard one.
    if (!Engine::Prefabs::Has(PopupPaths::SceneLoadingTransition)) UiPrefabs::RegisterAll();
    Engine::GameObject* screen = Engine::Prefabs::Instantiate(PopupPaths::SceneLoadingTransition);
    auto* transition =
        screen ? screen->GetComponentInChildren<SceneLoadingTransition>(true) : nullptr;
    if (!transition) {
        Engine::Log::Error("SceneTransition: no loading screen, loading \"" + specificScene +
                           "\" directly");
        // A screen that lacks the component has nothing here to drive it, so it is destroyed
        // before the direct load rather than left over the new scene.
        if (screen) Engine::Destroy(screen);
        Engine::SceneManager::LoadScene(specificScene);
        return;
    }
    transition->StartLoading(specificScene);
}

}  // namespace Corvane::Core
