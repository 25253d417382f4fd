#pragma once
// Scenes by name. A scene is made by a registered builder; loading one (at the end of the
// current frame) destroys the active scene's objects except those kept with DontDestroyOnLoad,
// runs the builder, and then tells the scene-loaded listeners.

#include <functional>
#include <memory>
#include <string>

namespace Engine {

class Scene;

struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
};

class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    // Loads at the end of the frame. An unknown name is logged and changes nothing.
    static void LoadScene(const std::string& name);
    // Reaches progress 0.9 and waits there until allowSceneActivation, then loads at the end
    // of that frame and reports 1 and done.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    static Scene& ActiveScene();
    static Scene& PersistentScene();

    static int AddSceneLoadedListener(std::function<void(Scene&)> listener);
    static void RemoveSceneLoadedListener(int token);
};

}  // namespace Engine
