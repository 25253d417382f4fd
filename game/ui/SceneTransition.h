#pragma once
// Moves the game to another scene behind the loading screen: the screen is made from its
// template ("Popups/SceneLoadingTransition", the framework's standard one unless content
// registered another) and loads the scene. A template that is no loading screen is reported
// and the scene still loads, directly, so the game never stays where it was.

#include <string>

namespace Corvane::Core {

class SceneTransition {
  public:
    static void PerformTransition(const std::string& specificScene);
};

}  // namespace Corvane::Core
