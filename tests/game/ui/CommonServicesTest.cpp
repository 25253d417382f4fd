/*
 * Tests the services that the first scene sets up together, and how they work with scenes, buttons
 * and each other. CreateCommonServices builds the message box, loading panel and audio, and after
 * one frame their instances can be asked for. The scene change is tested both with the standard
 * loading screen and with a template that lacks one. Scenes used as targets are registered with
 * empty builders, since only the change itself matters.
 */
#include <gtest/gtest.h>

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/S_AudioManager.h"
#include "game/ui/S_BackgroundMusic.h"
#include "game/ui/S_SoundObjectPool.h"
#include "game/ui/SceneLoadingTransition.h"
#include "game/ui/SceneTransition.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane::Core;

namespace {

using CommonServicesTest = UiRig::UiFrameworkTest;

TEST_F(CommonServicesTest, FirstSceneServicesLiveAcrossSceneLoads) {
    Engine::SceneManager::Register("NextScene", [](Engine::Scene&) {});
    UiPrefabs::CreateCommonServices();
    Frames(1);
    Messager* box = Messager::instance();
    LoadingPanel* panel = LoadingPanel::instance();
    S_AudioManager* audioManager = S_AudioManager::instance();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(audioManager, nullptr);
    ASSERT_NE(S_BackgroundMusic::instance(), nullptr);
    EXPECT_EQ(audioManager->bgMusic(), S_BackgroundMusic::instance());

    Engine::SceneManager::LoadScene("NextScene");
    Frames(2);
    EXPECT_EQ(Engine::SceneManager::ActiveScene().name(), "NextScene");
    // The same pointers as before the load show that the services were kept, not destroyed and
    // built again.
    EXPECT_EQ(Messager::instance(), box);
    EXPECT_EQ(LoadingPanel::instance(), panel);
    EXPECT_EQ(S_AudioManager::instance(), audioManager);
}

TEST_F(CommonServicesTest, ButtonTapPlaysTheButtonSound) {
    UiPrefabs::CreateCommonServices();
    Frames(1);
    S_AudioManager* m = S_AudioManager::instance();
    // Gives the button effect a clip of its own, so the test does not depend on which sound files
    // exist.
    m->AddSounds({{Sfx::Button_Press, Engine::NullAudioDevice::MakeClip("Button_Press", 0.2f)}});
    size_t idle = m->soundPool()->IdleCount();
    Engine::GameObject* canvas = UiPrefabs::BuildCanvas("Menu", 0);
    AnimatedButton* button = UiPrefabs::BuildButton(canvas, "Play", "General/OK");
    Frames(1);
    TapOn(button->gameObject());
    // The tap is recognised by one player having left the pool.
    EXPECT_EQ(m->soundPool()->IdleCount(), idle - 1);
}

TEST_F(CommonServicesTest, TransitionUsesTheStandardLoadingScreenWithoutRegistration) {
    Engine::SceneManager::Register("NextScene", [](Engine::Scene&) {});
    // No template is registered beforehand, so the transition has to do that itself. The screen
    // then stays longer than 4 s in total.
    SceneTransition::PerformTransition("NextScene");
    EXPECT_TRUE(Engine::Prefabs::Has(PopupPaths::SceneLoadingTransition));
    EXPECT_TRUE(SceneLoadingTransition::IsActive());
    EXPECT_GT(TimeUntil([] { return !SceneLoadingTransition::IsActive(); }), 4.0);
    EXPECT_EQ(Engine::SceneManager::ActiveScene().name(), "NextScene");
}

TEST_F(CommonServicesTest, TemplateThatIsNoLoadingScreenStillChangesTheScene) {
    Engine::SceneManager::Register("NextScene", [](Engine::Scene&) {});
    Engine::Prefabs::Register(PopupPaths::SceneLoadingTransition, [](Engine::GameObject* parent) {
        // The canvas carries no SceneLoadingTransition. The scene change must go on without it and
        // log an error, or the player would be stuck in the old scene.
        return UiPrefabs::BuildCanvas("Odd", 0, parent);
    });
    SceneTransition::PerformTransition("NextScene");
    Frames(2);
    EXPECT_EQ(Engine::SceneManager::ActiveScene().name(), "NextScene");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no loading screen, loading \"NextScene\""));
    // Registers the standard templates again, because the path above now leads to the odd canvas.
    UiPrefabs::RegisterAll();
}

#ifdef MIREFALL_DEBUG
// Built only with MIREFALL_DEBUG, as the panel's switch is logged in those builds. The flag is
// written as True or False with a capital.
TEST_F(CommonServicesTest, LoadingPanelLogsItsSwitchInDevelopmentBuilds) {
    UiPrefabs::CreateCommonServices();
    LoadingPanel::Loading(true);
    LoadingPanel::Loading(false);
    EXPECT_TRUE(log.Contains("%%Set active loading panel = True"));
    EXPECT_TRUE(log.Contains("%%Set active loading panel = False"));
}
#endif

}  // namespace
