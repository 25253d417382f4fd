#pragma once
// The login scene's coordinator ("LoginScene"): loads the game configuration, compares the
// application version, waits until the identity service and the configuration are ready, and
// then offers the sign-in buttons or carries on with the identity already there. With a game
// token and the account in hand it goes on to the next scene, or first to name entry.

#include <functional>
#include <string>

#include "common/records/GenericJson.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/BaseScene.h"

namespace Corvane::SDK {

class HomeScene : public Core::BaseScene {
  public:
    static constexpr float CheckInterval = 0.25f;
    // The fixed version the running one is compared with at start.
    static constexpr const char* ServerVersion = "0.0.0";

    Engine::Ref<Core::AnimatedButton> guestSignInButton;
    Engine::Ref<Core::AnimatedButton> facebookSignInButton;
    Engine::Ref<Core::AnimatedButton> googleSignInButton;
    Engine::Ref<Core::AnimatedButton> appleSignInButton;
    Engine::Ref<Engine::GameObject> signInPanel;
    bool appleSupported = false;
    bool facebookReady = true;
    std::function<void()> lastActionConducted;

    // Where a signed-in player goes ("MenuScene"); the composition root may point elsewhere.
    static inline std::string NextScene = "MenuScene";

    void Start() override;

    void ToggleSignInPanel(bool toggle);
    void OnGuestSignIn();
    void OnFacebookSignInPressed();
    void OnGoogleSignInPressed();
    void OnAppleSignInPressed();
    void OnFirebaseAuthExists();
    void OnSignInAttempted(const Core::GenericJson& result);
    void GetAccountDetailsAfterSignIn();
    void OnAccountDetailsObtained(const Core::GenericJson& result);

    bool LoginChecksRunning() const { return _loginChecks.IsRunning(); }

  private:
    Engine::Coroutine IeStart();
    Engine::Coroutine IeLoginChecks();
    void HookButtons();
    std::function<void(const Core::GenericJson&)> Guarded(
        void (HomeScene::*step)(const Core::GenericJson&));
    void LogLite(const std::string& code, const std::string& text);

    Engine::CoroutineHandle _loginChecks;
    bool _buttonsHooked = false;
};

}  // namespace Corvane::SDK
