/*
 * Searches the active scene before the persistent one and returns the first camera that passes
 * isActiveAndEnabled, or null without a runtime or a match.
 */
#include "engine/render/WorldCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

WorldCamera* WorldCamera::main() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    for (Scene* scene : {&rt->activeScene(), &rt->persistentScene()}) {
        for (WorldCamera* cam : scene->FindAll<WorldCamera>()) {
            if (cam->isActiveAndEnabled()) return cam;
        }
    }
    return nullptr;
}

}  // namespace Engine
