/*
 * Hands out copies of a template and takes them back by switching them on and off; the active flag
 * is the only record of use. GetObject reuses the first inactive copy and instantiates another
 * when there is none.
 */
#include "game/core/ObjectPool.h"

#include "engine/core/Log.h"

namespace Corvane::Core {

void ObjectPool<void>::Start() {
    for (int i = 0; i < initialSize; ++i)
        CreateInstance();
}

Engine::GameObject* ObjectPool<void>::CreateInstance() {
    if (!prefab) {
        Engine::Log::Error("ObjectPool '" + gameObject().name() + "' has no template");
        return nullptr;
    }
    Engine::GameObject* made = Engine::Prefabs::Instantiate(prefab, &gameObject());
    if (!made) return nullptr;
    // Inactive means free, so a copy made by Start waits for use; GetObject activates the one it
    // makes.
    made->SetActive(false);
    _instances.emplace_back(made);
    return made;
}

int ObjectPool<void>::FirstFree() const {
    for (size_t i = 0; i < _instances.size(); ++i) {
        Engine::GameObject* o = _instances[i].get();
        // A reference whose object is gone is skipped, not erased, because the typed pool finds
        // components by the same index.
        if (o && !o->activeSelf()) return static_cast<int>(i);
    }
    return -1;
}

Engine::GameObject* ObjectPool<void>::GetObject() {
    int free = FirstFree();
    if (free >= 0) {
        Engine::GameObject* o = _instances[static_cast<size_t>(free)].get();
        o->SetActive(true);
        return o;
    }
    Engine::GameObject* made = CreateInstance();
    if (made) made->SetActive(true);
    return made;
}

void ObjectPool<void>::ReturnObject(Engine::GameObject* object) {
    if (object) object->SetActive(false);
}

void ObjectPool<void>::Reset() {
    for (auto& ref : _instances)
        if (Engine::GameObject* o = ref.get()) o->SetActive(false);
}

}  // namespace Corvane::Core
