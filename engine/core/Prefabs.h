#pragma once
// Templates of objects (popups, bullets, effects) as builder functions registered under their
// resource paths. Instantiating runs the builder inside a construction batch, so the copy's
// components wake only once every part of it exists.

#include <functional>
#include <string>

namespace Engine {

class GameObject;

using Prefab = std::function<GameObject*(GameObject* parent)>;

class Prefabs {
  public:
    static void Register(const std::string& path, Prefab builder);
    static bool Has(const std::string& path);
    static const Prefab* Find(const std::string& path);
    // Null (with an error logged) when nothing is registered under the path.
    static GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);
    static GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
};

}  // namespace Engine
