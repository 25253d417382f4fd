#pragma once
// Match components find their siblings once, on creation, by searching their scene's root
// object (inactive objects included) for the first component of the wanted type.

#include "engine/core/Component.h"

namespace Corvane::Gameplay {

template <class T>
T* FindSceneSibling(const Engine::Component& self) {
    Engine::Transform* root = self.transform().root();
    return root->gameObject().GetComponentInChildren<T>(true);
}

}  // namespace Corvane::Gameplay
