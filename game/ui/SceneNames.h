#pragma once
// Names of the game's scenes.

namespace Corvane::Core {

struct SceneNames {
    static constexpr const char* LoginScene = "LoginScene";
    static constexpr const char* MenuScene = "MenuScene";
    static constexpr const char* GameScene = "GameScene";
    static constexpr const char* TutorialGameScene = "TutorialGameScene";
};

}  // namespace Corvane::Core
