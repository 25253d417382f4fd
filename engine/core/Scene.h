#pragma once
// A loaded scene: its name and root objects. The runtime holds the active scene and the
// persistent one that keeps objects marked to survive scene loads.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Engine {

class Scene {
  public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t rootCount() const { return _roots.size(); }

    // The first component of type T under the roots, depth first in root order.
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        for (const auto& root : _roots)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& root : _roots) {
            auto part = root->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    GameObject* FindRoot(const std::string& name) const;

  private:
    friend class GameObject;
    friend class Transform;
    friend class Runtime;
    friend void DontDestroyOnLoad(GameObject* object);

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace Engine
