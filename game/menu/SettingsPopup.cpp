/*
 * Drives the settings popup: it shows the stored sound and music choices, and runs the account
 * linking dialogs. Link and Unlink remember the provider, raise the loading panel and start the
 * operation in ops; the matching Attempted method then lowers the panel and reports by status
 * code. Unlinking first passes through AskUnlink and PreUnlinkDataLossCheck, so Unlink itself asks
 * nothing. A successful change ends in UpdateUiElements, which has the provider rows check their
 * link state again.
 */
#include "game/menu/SettingsPopup.h"

#include "common/records/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/api/DeviceFacts.h"
#include "game/menu/LinkAccountUiElement.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/S_AudioManager.h"

namespace Corvane::Menu {

using Core::LoginAuthProvider;
using Engine::Localisation;

namespace {
void Tell(const std::string& title, const std::string& content) {
    Core::Messager::ShowMessage(title, content, [] {});
}
}  // namespace

std::string SettingsPopup::ProviderName(LoginAuthProvider provider) {
    return Core::EnumName(provider);
}

// Puts the popup into its first state. The rows receive the popup itself here, so
// linkAccountUiElements has to be filled before Start runs. A sound or music setting that was
// never stored shows as off.
void SettingsPopup::Start() {
    if (appleSignInObject) appleSignInObject->SetActive(false);
    for (auto& row : linkAccountUiElements)
        if (row) row->SetupUiElement(*this);
    if (versionText) versionText->SetText("V" + SDK::DeviceFacts::Current().version);
    SetSfxToggle(Engine::PlayerPrefs::GetBool(Core::S_AudioManager::SfxEnabledKey, false));
    SetMusicToggle(Engine::PlayerPrefs::GetBool(Core::S_AudioManager::MusicEnabledKey, false));
}

// The switch has no flag of its own: the active state of the "on" face is the answer, and a
// missing face reads as off.
bool SettingsPopup::SfxToggle() const {
    return soundOn && soundOn->activeSelf();
}
bool SettingsPopup::MusicToggle() const {
    return musicOn && musicOn->activeSelf();
}
void SettingsPopup::SetSfxToggle(bool on) {
    if (soundOn) soundOn->SetActive(on);
    if (soundOff) soundOff->SetActive(!on);
}
void SettingsPopup::SetMusicToggle(bool on) {
    if (musicOn) musicOn->SetActive(on);
    if (musicOff) musicOff->SetActive(!on);
}

void SettingsPopup::OnSfxTogglePressed() {
    if (auto* audio = Core::S_AudioManager::instance()) audio->ToggleSound();
    // The face is drawn from the stored setting after the toggle, not flipped here, so without an
    // audio manager the switch keeps showing the stored value.
    SetSfxToggle(Engine::PlayerPrefs::GetBool(Core::S_AudioManager::SfxEnabledKey, false));
}

void SettingsPopup::OnMusicTogglePressed() {
    if (auto* audio = Core::S_AudioManager::instance()) audio->ToggleMusic();
    SetMusicToggle(Engine::PlayerPrefs::GetBool(Core::S_AudioManager::MusicEnabledKey, false));
}

void SettingsPopup::OnTnCButtonPressed() {
    const std::string url = Localisation::Get("General/TNCUrl");
    // Without an installed browser hook the address only goes to the log.
    if (OpenUrl)
        OpenUrl(url);
    else
        Engine::Log::Info("Terms and conditions: " + url);
}

void SettingsPopup::OnQuitGameButtonPressed() {
    Core::Messager::ShowMessage(
        Localisation::Get("General/QuitGameHeader"),
        Localisation::Get("General/QuitGameConfirmMsg"),
        [] {
            // The hook is tested when the player confirms, not when the question is shown.
            if (QuitApplication) QuitApplication();
        },
        [] {});
}

void SettingsPopup::UpdateUiElements() {
    for (auto& row : linkAccountUiElements)
        if (row) row->LinkAccountStatusCheck();
}

void SettingsPopup::Link(LoginAuthProvider provider) {
    // Facebook needs its initialisation finished first. When it reports that it is not, the press
    // is dropped before the loading panel appears; when no such check is installed, linking goes
    // ahead.
    if (provider == LoginAuthProvider::Facebook && ops.facebookInitialised &&
        !ops.facebookInitialised())
        return;
    // The result carries no provider, so OnAccLinkAttempted takes the name and the sign-out choice
    // from this field. It must be set before the operation starts, since an answer might come at
    // once.
    _currentOperationAuthProvider = provider;
    Core::LoadingPanel::Loading(true);
    Engine::Ref<SettingsPopup> self(this);
    ops.link(provider, [self](const Core::GenericJson& result) {
        if (self) self->OnAccLinkAttempted(result);
    });
}

void SettingsPopup::OnAccLinkAttempted(const Core::GenericJson& result) {
    Core::LoadingPanel::Loading(false);
    const std::string name = ProviderName(_currentOperationAuthProvider);
    // Both conditions are needed: a 200 without a signed-in user falls through to the general
    // failure message at the end.
    if (result.status == 200 && ops.hasSignInUser()) {
        Tell("Bind Operation", "Bind with " + name + " account has been successful.");
        UpdateUiElements();
    } else if (result.status == 460) {
        // The provider account belongs to another game account, so the provider's own session is
        // ended where a sign-out hook exists. Apple has no such step here.
        if (_currentOperationAuthProvider == LoginAuthProvider::Facebook && ops.facebookLogOut)
            ops.facebookLogOut();
        if (_currentOperationAuthProvider == LoginAuthProvider::Google && ops.googleSignOut)
            ops.googleSignOut();
        Tell("Account Link", "Your " + name +
                                 " account has already bind with another game account. Please "
                                 "log out from this account and log in from that account if "
                                 "necessary.");
    } else if (result.status == 450) {
        Tell("Bind Operation", "Bind with " + name +
                                   " account has been unsuccessful due to cancellation of sign "
                                   "in from user.");
    } else {
        Tell("Bind Operation",
             "Bind with " + name + " account has been unsuccessful. Please try again.");
    }
}

// First of the unlink questions. Confirming leads to PreUnlinkDataLossCheck, and declining does
// nothing. The reference is tested again on confirm because the popup may have gone while the
// question was open.
void SettingsPopup::AskUnlink(LoginAuthProvider provider) {
    Engine::Ref<SettingsPopup> self(this);
    const std::string name = ProviderName(provider);
    Core::Messager::ShowMessage(
        "Unlink " + name,
        Localisation::GetFormatted("AccountLinking/UnlinkConfirmationMsg", {name}),
        [self, provider] {
            if (self) self->PreUnlinkDataLossCheck(provider);
        },
        [] {}, std::string("General/Button/Yes"));
}

// Decides whether a second question is needed. Unlinking Google while Facebook is linked goes
// straight to Unlink; with Google as the only link, the player must first accept the account loss
// warning.
void SettingsPopup::PreUnlinkDataLossCheck(LoginAuthProvider provider) {
    bool otherLinked = false;
    for (auto other :
         {LoginAuthProvider::Facebook, LoginAuthProvider::Google, LoginAuthProvider::Apple})
        if (other != provider && ops.isLinked(other)) otherLinked = true;
    if (otherLinked) {
        Unlink(provider);
        return;
    }
    Engine::Ref<SettingsPopup> self(this);
    Core::Messager::ShowMessage(
        Localisation::Get("AccountLinking/AccLossDisclaimerHeader"),
        Localisation::Get("AccountLinking/AccLossMsgText"),
        [self, provider] {
            if (self) self->Unlink(provider);
        },
        [] {}, std::string("General/Button/Yes"));
}

void SettingsPopup::Unlink(LoginAuthProvider provider) {
    if (provider == LoginAuthProvider::Facebook && ops.facebookInitialised &&
        !ops.facebookInitialised()) {
        // Unlike Link, this tells the player why nothing happens. It returns before the loading
        // panel is raised, so there is none to lower.
        Tell("Unlink Facebook", Localisation::Get("ErrorMsg/GeneralError"));
        return;
    }
    _currentOperationAuthProvider = provider;
    Core::LoadingPanel::Loading(true);
    Engine::Ref<SettingsPopup> self(this);
    ops.unlink(provider, [self](const Core::GenericJson& result) {
        if (self) self->OnAccUnlinkAttempted(result);
    });
}

// Mirrors OnAccLinkAttempted but has no 460 case, so that status gets the general failure message.
// The rows are refreshed only after a success.
void SettingsPopup::OnAccUnlinkAttempted(const Core::GenericJson& result) {
    Core::LoadingPanel::Loading(false);
    const std::string name = ProviderName(_currentOperationAuthProvider);
    if (result.status == 200 && ops.hasSignInUser()) {
        Tell("Unlink Operation", "Unlink from " + name + " has been successful.");
        UpdateUiElements();
    } else if (result.status == 450) {
        Tell("Unlink Operation",
             "Unlink from " + name +
                 " account has been unsuccessful due to cancellation from user.");
    } else {
        Tell("Unlink Operation",
             "Unlink from " + name + " account has been unsuccessful. Please try again.");
    }
}

}  // namespace Corvane::Menu
