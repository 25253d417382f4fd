#pragma once
// Moves the game to another scene behind the loading screen: the screen is made from its
// template ("Popups/SceneLoadingTransition") and loads the scene. Without the template the
// scene still loads, directly, so the game never stays where it was.

#include <string>

namespace Corvane::Core {

class SceneTransition {
  public:
    static void PerformTransition(const std::string& specificScene);
};

}  // namespace Corvane::Core
