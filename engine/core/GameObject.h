#pragma once
// A node of a scene: a name, an active flag, a transform, components and ordered children.
// Objects are owned by their scene (roots) or their parent; game code holds plain non-owning
// pointers for the moment or Ref<GameObject> across frames.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

class Component;
class Scene;
class Runtime;

class GameObject final : public Object {
  public:
    // Created in the parent's scene, or in the active scene when there is no parent.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    static GameObject* Create(std::string name, Transform* parent) {
        return Create(std::move(name), parent ? &parent->gameObject() : nullptr);
    }

    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    GameObject* parent() const { return _parent; }
    Scene* scene() const { return _scene; }
    bool destroyRequested() const { return _destroyRequested; }

    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    // Depth first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : _children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

  private:
    friend class Transform;
    friend class Scene;
    friend class Runtime;
    friend void DontDestroyOnLoad(GameObject* object);

    explicit GameObject(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& child : _children)
            child->CollectInChildren(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy();
    // Moves ownership out of the current parent or scene root list.
    std::unique_ptr<GameObject> Detach();
    void SetSceneRecursive(Scene* scene);

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyRequested = false;
    Transform _transform;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

// Deferred to the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Keeps a root object (or the root of the given object) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace Engine
