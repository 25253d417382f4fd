#pragma once
// The tutorial overlay over its host scene, headless on the virtual clock with fresh stored
// settings: load the host at a stored phase, tap its controls by name through the event
// system, close panels, and restart the game (the overlay and the scene gone, the stores
// reopened from disk, the host loaded again).

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/TutorialHostScene.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/Popup.h"
#include "tests/game/ui/UiRig.h"

namespace TutorialRig {

using Corvane::Core::S_TutorialPlugin;
using Corvane::Core::TutorialHostScene;
using Phase = Corvane::Core::TutorialLocalPhaseTracker;

class TutorialTest : public UiRig::UiFrameworkTest {
  protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        TutorialHostScene::Register();
    }

    // Loads the host scene with the stored phase (none: nothing stored) and lets it resume.
    void LoadHost(std::optional<int> storedPhase) {
        if (storedPhase) {
            Engine::PlayerPrefs::SetInt(S_TutorialPlugin::StoredPhaseKey, *storedPhase);
            Engine::PlayerPrefs::Save();
        }
        Engine::SceneManager::LoadScene(TutorialHostScene::SceneName);
        // The host makes the overlay when it starts; the overlay resumes one frame later.
        for (int i = 0; i < 3 && !Overlay(); ++i)
            Frames(1);
        if (Overlay()) OnOverlay(*Overlay());
        Frames(2);
    }
    virtual void OnOverlay(S_TutorialPlugin&) {}
    TutorialHostScene* Host() const {
        return Engine::SceneManager::ActiveScene().FindFirst<TutorialHostScene>();
    }
    S_TutorialPlugin* Overlay() const { return S_TutorialPlugin::Instance(); }
    Phase Current() const { return Overlay()->CurrentLocalPhase(); }
    int StoredPhase() const {
        return Engine::PlayerPrefs::GetInt(S_TutorialPlugin::StoredPhaseKey, 99);
    }
    // Taps a control of the host by name and waits for the button's delayed click.
    void Tap(const std::string& name) {
        Engine::GameObject* control = Host()->Control(name);
        ASSERT_NE(control, nullptr) << name;
        TapOn(*control);
        RunFor(Corvane::Core::AnimatedButton::ClickDelay + 0.05);
    }
    int Presses(const std::string& name) { return Host()->presses[name]; }
    // Waits for the overlay's panel and closes it with its button, as a reader would.
    void ClosePanel() {
        ASSERT_GE(TimeUntil([&] { return Overlay() && Overlay()->OpenPanel(); }, 3.0), 0.0);
        Corvane::Core::Popup* panel = Overlay()->OpenPanel();
        Engine::GameObject& button =
            panel->transform().Find("Window")->Find("NextButton")->gameObject();
        // In its first seconds a tap only shows the whole message; a reader taps again.
        for (int i = 0; i < 20 && !panel->isClosing(); ++i) {
            TapOn(button);
            RunFor(0.5);
        }
        ASSERT_TRUE(panel->isClosing());
        RunFor(Corvane::Core::Popup::CloseAnimationSeconds + 0.1);
    }
    void Restart() {
        if (Overlay()) Engine::Destroy(&Overlay()->transform().root()->gameObject());
        Frames(1);
        settings.Reopen();
        LoadHost(std::nullopt);
    }
};

}  // namespace TutorialRig
