/*
 * Walks the object trees of the active scene, then of the persistent one, and stops at the first
 * exact name match, so an earlier object hides later ones of the same name.
 */
#include "game/ui/SceneSearch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Corvane::Core {

namespace {
Engine::GameObject* Search(Engine::GameObject* o, const std::string& name) {
    // Prunes the whole subtree: nothing below an inactive object or one awaiting destruction is
    // visited, even if a child there has the name.
    if (!o->activeInHierarchy() || o->destroyRequested()) return nullptr;
    if (o->name() == name) return o;
    for (const auto& child : o->children())
        if (Engine::GameObject* found = Search(child.get(), name)) return found;
    return nullptr;
}
}  // namespace

Engine::GameObject* SceneSearch::FindObject(const std::string& name) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return nullptr;
    for (Engine::Scene* scene : {&rt->activeScene(), &rt->persistentScene()})
        for (Engine::GameObject* root : scene->GetRootGameObjects())
            if (Engine::GameObject* found = Search(root, name)) return found;
    return nullptr;
}

}  // namespace Corvane::Core
