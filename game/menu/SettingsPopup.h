#pragma once
// The settings popup ("Popups/SettingsPopup"): music and sound switches that act at once and
// are kept in the stored settings, the version, the terms, quitting, and linking or unlinking
// the account with Facebook, Google and Apple. Unlinking the only linked provider could lose
// the account, so it asks a second time.

#include <functional>
#include <string>
#include <vector>

#include "common/records/GenericJson.h"
#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/menu/AccountLinkOps.h"

namespace Corvane::Menu {

class LinkAccountUiElement;

class SettingsPopup : public Engine::Component {
  public:
    // Installed by the composition root: leaving the game, opening an address in the browser.
    static inline std::function<void()> QuitApplication;
    static inline std::function<void(const std::string&)> OpenUrl;

    Engine::Ref<Engine::GameObject> soundOn, soundOff, musicOn, musicOff;
    Engine::Ref<Engine::GameObject> appleSignInObject;
    Engine::Ref<Engine::Text> versionText;
    std::vector<Engine::Ref<LinkAccountUiElement>> linkAccountUiElements;
    float androidContentSpacing = 60.0f;
    Core::LoginAuthProvider _currentOperationAuthProvider = Core::LoginAuthProvider::None;
    AccountLinkOps ops = AccountLinkOps::Default();

    void Start() override;

    bool SfxToggle() const;
    bool MusicToggle() const;
    void SetSfxToggle(bool on);
    void SetMusicToggle(bool on);
    void OnSfxTogglePressed();
    void OnMusicTogglePressed();
    void OnQuitGameButtonPressed();
    void OnTnCButtonPressed();

    void OnFacebookAccLinkPressed() { Link(Core::LoginAuthProvider::Facebook); }
    void OnGoogleAccLinkPressed() { Link(Core::LoginAuthProvider::Google); }
    void OnAppleAccLinkPressed() { Link(Core::LoginAuthProvider::Apple); }
    void OnFacebookAccUnlinkPressed() { AskUnlink(Core::LoginAuthProvider::Facebook); }
    void OnGoogleAccUnlinkPressed() { AskUnlink(Core::LoginAuthProvider::Google); }
    void OnAppleAccUnlinkPressed() { AskUnlink(Core::LoginAuthProvider::Apple); }

    void Link(Core::LoginAuthProvider provider);
    void AskUnlink(Core::LoginAuthProvider provider);
    void PreUnlinkDataLossCheck(Core::LoginAuthProvider provider);
    void Unlink(Core::LoginAuthProvider provider);
    void OnAccLinkAttempted(const Core::GenericJson& result);
    void OnAccUnlinkAttempted(const Core::GenericJson& result);
    void UpdateUiElements();

    static std::string ProviderName(Core::LoginAuthProvider provider);
};

}  // namespace Corvane::Menu
