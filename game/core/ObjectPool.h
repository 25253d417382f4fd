#pragma once
// Reusable copies of a template object (bullets, ghosts, effects). A copy is free exactly when
// it is inactive; requests scan from the first copy so low indices are reused first, and the
// pool grows on demand but never shrinks. ObjectPool<> is the untyped pool, ObjectPool<T> also
// keeps the T component of every copy at the same index.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefabs.h"

namespace Corvane::Core {

template <class T = void>
class ObjectPool;

template <>
class ObjectPool<void> : public Engine::Component {
  public:
    ObjectPool() = default;
    ObjectPool(Engine::Prefab prefab, int initialSize)
        : prefab(std::move(prefab)), initialSize(initialSize) {}

    Engine::Prefab prefab;  // the authored template
    int initialSize = 0;

    void Start() override;
    Engine::GameObject* GetObject();
    void ReturnObject(Engine::GameObject* object);
    void Reset();
    virtual Engine::GameObject* CreateInstance();

    size_t Count() const { return _instances.size(); }
    Engine::GameObject* At(size_t index) const { return _instances[index].get(); }

  protected:
    // Index of the first free copy, or -1.
    int FirstFree() const;
    std::vector<Engine::Ref<Engine::GameObject>> _instances;
};

template <class T>
class ObjectPool : public ObjectPool<void> {
  public:
    using ObjectPool<void>::ObjectPool;

    T* GetObjectComponent() {
        int free = FirstFree();
        if (free >= 0) {
            _instances[static_cast<size_t>(free)]->SetActive(true);
            return _instancesOfComponents[static_cast<size_t>(free)];
        }
        Engine::GameObject* made = CreateInstance();
        if (!made) return nullptr;
        made->SetActive(true);
        return _instancesOfComponents.back();
    }

    Engine::GameObject* CreateInstance() override {
        Engine::GameObject* made = ObjectPool<void>::CreateInstance();
        if (made) _instancesOfComponents.push_back(made->template GetComponentInChildren<T>(true));
        return made;
    }

    const std::vector<T*>& instancesOfComponents() const { return _instancesOfComponents; }

  private:
    std::vector<T*> _instancesOfComponents;
};

}  // namespace Corvane::Core
