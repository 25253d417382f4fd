/*
 * Keeps one process-wide map from path to builder and runs builders to make copies; the path
 * overload looks the builder up and hands it to the other.
 */
#include "engine/core/Prefabs.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace {
std::map<std::string, Prefab>& Registry() {
    static std::map<std::string, Prefab> registry;
    return registry;
}
}  // namespace

void Prefabs::Register(const std::string& path, Prefab builder) {
    // Registering a path again replaces its builder.
    Registry()[path] = std::move(builder);
}

bool Prefabs::Has(const std::string& path) {
    return Registry().count(path) > 0;
}

const Prefab* Prefabs::Find(const std::string& path) {
    auto it = Registry().find(path);
    return it == Registry().end() ? nullptr : &it->second;
}

GameObject* Prefabs::Instantiate(const std::string& path, GameObject* parent) {
    const Prefab* prefab = Find(path);
    if (!prefab) {
        Log::Error("No prefab registered under '" + path + "'");
        return nullptr;
    }
    return Instantiate(*prefab, parent);
}

GameObject* Prefabs::Instantiate(const Prefab& prefab, GameObject* parent) {
    Runtime* rt = Runtime::Current();
    // An empty builder would throw when called.
    if (!rt || !prefab) return nullptr;
    rt->BeginBatch();
    GameObject* made = prefab(parent);
    // The new components wake here, unless an outer batch is still open.
    rt->EndBatch();
    return made;
}

}  // namespace Engine
