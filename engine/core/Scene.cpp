/*
 * Answers queries over a scene's root objects, which the scene owns through unique_ptr.
 */
#include "engine/core/Scene.h"

namespace Engine {

Scene::~Scene() = default;

// The returned list is a snapshot of borrowed pointers.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (const auto& r : _roots)
        out.push_back(r.get());
    return out;
}

// With duplicate names, the earliest root wins.
GameObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& r : _roots)
        if (r->name() == name) return r.get();
    return nullptr;
}

}  // namespace Engine
