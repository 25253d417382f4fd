/*
 * Maps scene names to builder functions and passes load requests and listener calls to the current
 * Runtime. Nothing is built here: LoadScene and LoadSceneAsync only file a request with the
 * runtime, and FindSceneBuilder turns a name back into its builder.
 */
#include "engine/core/SceneManager.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {
// Constructed on first use, so Register can be called from static initialisers.
std::map<std::string, SceneManager::Builder>& SceneBuilders() {
    static std::map<std::string, SceneManager::Builder> registry;
    return registry;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) {
    SceneBuilders()[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return SceneBuilders().count(name) > 0;
}

// The pointer stays valid while other names are registered, since map nodes do not move.
const SceneManager::Builder* FindSceneBuilder(const std::string& name) {
    auto it = SceneBuilders().find(name);
    return it == SceneBuilders().end() ? nullptr : &it->second;
}

void SceneManager::LoadScene(const std::string& name) {
    if (Runtime* rt = Runtime::Current()) rt->RequestSceneLoad(name, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (Runtime* rt = Runtime::Current()) rt->RequestSceneLoad(name, op);
    return op;
}

// Needs a current runtime, unlike the load calls, which do nothing without one.
Scene& SceneManager::ActiveScene() {
    return Runtime::Current()->activeScene();
}
Scene& SceneManager::PersistentScene() {
    return Runtime::Current()->persistentScene();
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    return Runtime::Current()->sceneLoaded().Add(std::move(listener));
}

void SceneManager::RemoveSceneLoadedListener(int token) {
    if (Runtime* rt = Runtime::Current()) rt->sceneLoaded().Remove(token);
}

}  // namespace Engine
