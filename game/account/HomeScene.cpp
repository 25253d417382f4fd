/*
 * Runs the login scene from start-up to the hand-over to the next scene. Start launches a
 * coroutine that waits for the game info and checks the version; that one launches a second, which
 * sorts the player by what is already held: nothing, an identity, or a game token as well. The
 * sign-in buttons and a kept identity both lead to OnSignInAttempted, then to the account fetch
 * and OnAccountDetailsObtained, which moves on or asks for a name. The steps share
 * lastActionConducted as the action to retry, and their answers come back through Guarded.
 */
#include "game/account/HomeScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/AccountManager.h"
#include "game/account/CorvaneFirebaseAuthManager.h"
#include "game/account/GameEventsManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/backend/api/DeviceFacts.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/backend/config/UGM_Utility.h"
#include "game/telemetry/CorvaneLogManager.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/SceneTransition.h"

namespace Corvane::SDK {

namespace {
bool DebugBuild() {
#ifdef MIREFALL_DEBUG
    return true;
#else
    return false;
#endif
}
}  // namespace

void HomeScene::Start() {
    // Hidden until the login checks find nobody signed in; they hook the buttons first and show
    // them afterwards.
    ToggleSignInPanel(false);
    StartCoroutine(IeStart());
}

Engine::Coroutine HomeScene::IeStart() {
    GameInfoManager::Instance()->InitGameInfo();
    while (!GameInfoManager::Initialized)
        co_await Engine::WaitForSeconds{CheckInterval};

    switch (
        UGM_Utility::CheckAppVersion(ServerVersion, DeviceFacts::Current().version, DebugBuild())) {
        case UPDATE_TYPE::OPTIONAL:
            // The coroutine does not wait for an answer to this dialog: login carries on behind
            // it, whichever choice the player makes.
            Core::Messager::ShowMessage(
                Engine::Localisation::Get("ErrorMsg/NewUpdateHeader"),
                Engine::Localisation::Get("ErrorMsg/NewUpdateMsg"),
                [] { Engine::Log::Info("Open the store page"); }, [] {});
            break;
        case UPDATE_TYPE::FORCE_UPDATE:
            Core::Messager::ShowMessage(Engine::Localisation::Get("ErrorMsg/NewUpdateHeader"),
                                        Engine::Localisation::Get("ErrorMsg/ForceNewUpdateMsg"),
                                        [] { Engine::Log::Info("Open the store page"); });
            // Ends start-up here, so the login checks are not launched and the sign-in panel stays
            // hidden behind the dialog.
            co_return;
        case UPDATE_TYPE::UPDATED:
            break;
    }

    // Written before the offline test, so an offline run leaves the flag as well; a forced update
    // returns before reaching it.
    Engine::PlainPrefs::SetInt("from_splash_scene", 1);
    Engine::PlainPrefs::Save();
    if (CorvaneSettings::Current().OfflineMode()) {
        Engine::Log::Info("TrackLaunch");
        co_return;
    }
    _loginChecks = StartCoroutine(IeLoginChecks());
}

void HomeScene::LogLite(const std::string& code, const std::string& text) {
    Core::GenericJson record;
    record.description = record.message = text;
    // CreateAPI may give null; the record is then dropped and login goes on without it.
    if (auto* api = CorvaneAPI::CreateAPI()) api->LogPlayerActionsLite(record, code);
}

Engine::Coroutine HomeScene::IeLoginChecks() {
    // Both managers must be ready before the user is read, since an identity manager still
    // starting up could look like nobody being signed in.
    while (!(CorvaneFirebaseAuthManager::Initialized() && GameInfoManager::Initialized))
        co_await Engine::WaitForSeconds{CheckInterval};
    CorvaneFirebaseAuthManager* auth = CorvaneFirebaseAuthManager::Instance();
    bool hasUser = auth->GetFirebaseUser().has_value();
    LogLite("HadFirebaseUser", std::string("Has firebase user ") + (hasUser ? "True" : "False"));
    if (!hasUser) {
        HookButtons();
        ToggleSignInPanel(true);
        co_return;
    }
    // A game token means the sign-up step can be skipped. With the account already loaded, a
    // made-up 200 result enters the same path as a real answer; otherwise only the account is
    // fetched.
    if (!AccountManager::GameToken().empty()) {
        if (AccountManager::Instance()->accountDetails) {
            Core::GenericJson ok;
            ok.status = 200;
            OnAccountDetailsObtained(ok);
        } else {
            GetAccountDetailsAfterSignIn();
        }
        co_return;
    }
    // Lets a token request already under way finish before the sign-up for a game token begins.
    while (auth->ObtainingToken)
        co_await Engine::WaitForSeconds{CheckInterval};
    OnFirebaseAuthExists();
}

void HomeScene::HookButtons() {
    // The handlers are added rather than replaced, so a second pass would make one press sign in
    // twice.
    if (_buttonsHooked) return;
    _buttonsHooked = true;
    Engine::Ref<HomeScene> self(this);
    auto hook = [self](Engine::Ref<Core::AnimatedButton>& button, void (HomeScene::*handler)()) {
        if (button)
            button->onClick().Add([self, handler] {
                if (self) (self.get()->*handler)();
            });
    };
    hook(guestSignInButton, &HomeScene::OnGuestSignIn);
    hook(facebookSignInButton, &HomeScene::OnFacebookSignInPressed);
    hook(googleSignInButton, &HomeScene::OnGoogleSignInPressed);
    hook(appleSignInButton, &HomeScene::OnAppleSignInPressed);
}

// Sets the panel and each button separately, skipping those not assigned. Apple also needs
// appleSupported: with toggle true and appleSupported false, the other three show and Apple stays
// hidden.
void HomeScene::ToggleSignInPanel(bool toggle) {
    if (signInPanel) signInPanel->SetActive(toggle);
    for (auto* button :
         {guestSignInButton.get(), facebookSignInButton.get(), googleSignInButton.get()})
        if (button) button->gameObject().SetActive(toggle);
    if (appleSignInButton) appleSignInButton->gameObject().SetActive(toggle && appleSupported);
}

// Binds a member function to a Ref of this scene and tests the Ref when the answer arrives, so a
// late answer is dropped instead of running on a destroyed scene. Pass answer handlers to
// AccountManager through this, not as a lambda over plain this.
std::function<void(const Core::GenericJson&)> HomeScene::Guarded(
    void (HomeScene::*step)(const Core::GenericJson&)) {
    // Answers may come after the scene is gone (a lost session reloads it).
    Engine::Ref<HomeScene> self(this);
    return [self, step](const Core::GenericJson& r) {
        if (self) (self.get()->*step)(r);
    };
}

void HomeScene::OnGuestSignIn() {
    // The plain this is enough here because the function is stored in the scene itself, and the
    // retry dialog checks its Ref to the scene before calling it.
    lastActionConducted = [this] { OnGuestSignIn(); };
    Core::LoadingPanel::Loading(true);
    AccountManager::Instance()->SignInAsGuest(Guarded(&HomeScene::OnSignInAttempted));
}

void HomeScene::OnFacebookSignInPressed() {
    // Returns before the loading panel goes up: no request is sent, so no answer would come to
    // take it down again.
    if (!facebookReady || !CorvaneFirebaseAuthManager::Instance()->HasProviderSignIn()) {
        Engine::Log::Error("Facebook not initialized");
        return;
    }
    lastActionConducted = [this] { OnFacebookSignInPressed(); };
    Core::LoadingPanel::Loading(true);
    AccountManager::Instance()->SignInWithFacebook(Guarded(&HomeScene::OnSignInAttempted));
}

void HomeScene::OnGoogleSignInPressed() {
    lastActionConducted = [this] { OnGoogleSignInPressed(); };
    Core::LoadingPanel::Loading(true);
    AccountManager::Instance()->SignInWithGoogle(Guarded(&HomeScene::OnSignInAttempted));
}

void HomeScene::OnAppleSignInPressed() {
    lastActionConducted = [this] { OnAppleSignInPressed(); };
    Core::LoadingPanel::Loading(true);
    AccountManager::Instance()->SignInWithApple(Guarded(&HomeScene::OnSignInAttempted));
}

// Reached when an identity exists but no game token does. It shares OnSignInAttempted with the
// buttons, so both routes continue alike.
void HomeScene::OnFirebaseAuthExists() {
    LogLite("OnFirebaseAuthExist", "OnFirebaseAuthExist");
    lastActionConducted = [this] { OnFirebaseAuthExists(); };
    AccountManager::Instance()->SignUpForGameToken(Guarded(&HomeScene::OnSignInAttempted));
}

void HomeScene::OnSignInAttempted(const Core::GenericJson& result) {
    // Success needs both the 200 and a current identity user. The loading panel is left up on this
    // path, because the account fetch that follows needs it too.
    if (result.status == 200 && CorvaneFirebaseAuthManager::Instance()->GetFirebaseUser()) {
        GetAccountDetailsAfterSignIn();
        return;
    }
    Core::LoadingPanel::Loading(false);
    Core::Messager::ShowMessage("Sign In Failed", "Signed in has failed. Please try again", [] {});
    if (auto* api = CorvaneAPI::CreateAPI()) api->LogPlayerActionsLite(result, "SignInAttempted");
}

void HomeScene::GetAccountDetailsAfterSignIn() {
    // Replaces the sign-in step as the action to retry, so a failed fetch repeats only the fetch
    // and not the whole sign-in.
    lastActionConducted = [this] { GetAccountDetailsAfterSignIn(); };
    Core::LoadingPanel::Loading(true);
    AccountManager::Instance()->UpdateGameAccountDetails(
        Guarded(&HomeScene::OnAccountDetailsObtained));
}

void HomeScene::OnAccountDetailsObtained(const Core::GenericJson& result) {
    Core::LoadingPanel::Loading(false);
    if (result.status != 200) {
        Engine::Ref<HomeScene> self(this);
        Core::Messager::ShowMessage("Account Retrieval",
                                    "Account retrieval has failed. Please try again", [self] {
                                        if (self && self->lastActionConducted)
                                            self->lastActionConducted();
                                    });
        return;
    }
    // From here accountDetails must be filled, as it is dereferenced below; the login checks test
    // it before they pass their own 200.
    if (AccountManager::Instance()->IsNameUpdated()) {
        lastActionConducted = nullptr;
        ToggleSignInPanel(false);
        GameEventsManager::Instance()->InitOngoingEvents(
            AccountManager::Instance()->accountDetails->ongoingEventData);
        Core::SceneTransition::PerformTransition(NextScene);
        return;
    }
    Engine::Ref<HomeScene> self(this);
    // The callback fetches the account again, which leads back to this method, so the player goes
    // on only once IsNameUpdated holds.
    OpenPopup<Core::Popup>(Core::PopupPaths::UpdateNamePopup, std::function<void(Core::Popup*)>{},
                           [self](Core::Popup*) {
                               if (self) self->GetAccountDetailsAfterSignIn();
                           });
}

}  // namespace Corvane::SDK
