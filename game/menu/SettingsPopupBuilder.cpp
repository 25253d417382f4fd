// The settings popup's builder (one of the menu's popups).

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/menu/LinkAccountUiElement.h"
#include "game/menu/MenuLook.h"
#include "game/menu/MenuPopupBuilders.h"
#include "game/menu/MenuWidgets.h"
#include "game/menu/SettingsPopup.h"

namespace Corvane::Menu {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::UiBuild::Centred;
using MenuWidgets::Button;
using MenuWidgets::Label;

namespace {

// A switch: its "on" and "off" faces, one shown at a time, pressed as one button.
Core::AnimatedButton* Switch(GameObject* window, const std::string& name, const std::string& text,
                             float y, Engine::Ref<GameObject>& on, Engine::Ref<GameObject>& off) {
    // Label and button share the same y, with the label to the left of the centre and the button
    // to the right.
    Label(window, name + "Label", text, 48.0f, Color::white(), {420.0f, 90.0f}, {-200.0f, y});
    Core::AnimatedButton* button = Button(window, name + "Switch", "", Color::FromRgb(0x120E22),
                                          {260.0f, 100.0f}, {240.0f, y});
    // Both faces are children of the button and fill its 260 by 100 area. Their pictures take no
    // raycasts, so a press on them is left to the button underneath.
    GameObject* onFace = Centred("On", &button->gameObject(), {260.0f, 100.0f});
    Engine::UiBuild::Picture(onFace, MenuLook::Green())->SetRaycastTarget(false);
    Label(onFace, "Text", "ON", 44.0f, Color::white(), {260.0f, 100.0f}, {});
    GameObject* offFace = Centred("Off", &button->gameObject(), {260.0f, 100.0f});
    Engine::UiBuild::Picture(offFace, Color::FromRgb(0x4A4458))->SetRaycastTarget(false);
    Label(offFace, "Text", "OFF", 44.0f, MenuLook::Haze(), {260.0f, 100.0f}, {});
    // The faces go back through the caller's references so that the popup can swap them. Neither
    // is hidden here; SettingsPopup::Start sets which one shows.
    on = onFace;
    off = offFace;
    return button;
}

// Builds one provider's row and returns its element for the popup's list. No click handler is
// attached here: the element only receives its provider and two buttons, and SettingsPopup::Start
// later calls its SetupUiElement with the popup.
LinkAccountUiElement* ProviderRow(GameObject* window, Core::LoginAuthProvider provider, Color color,
                                  float y) {
    const std::string name = SettingsPopup::ProviderName(provider);
    GameObject* row = Centred(name + "Row", window, {860.0f, 110.0f}, {0.0f, y});
    Label(row, "Name", name, 44.0f, Color::white(), {360.0f, 90.0f}, {-230.0f, 0.0f});
    auto* element = row->AddComponent<LinkAccountUiElement>();
    element->provider = provider;
    element->linkButton =
        Button(row, "LinkButton", "Link", color, {300.0f, 100.0f}, {250.0f, 0.0f}, 40.0f);
    // Same size and position as the link button, so the two overlap and only one of them should be
    // visible at a time.
    element->unlinkButton = Button(row, "UnlinkButton", "Unlink", Color::FromRgb(0x6B5F80),
                                   {300.0f, 100.0f}, {250.0f, 0.0f}, 40.0f);
    return element;
}

}  // namespace

// Builds the popup's objects and wires them to a SettingsPopup component. The component sits on
// root, while the visible parts are placed in window.
GameObject* MenuPopupBuilders::BuildSettingsPopup(GameObject* parent) {
    GameObject* root = nullptr;
    GameObject* window = MenuWidgets::PopupWindow(parent, "SettingsPopup", "Settings", &root);
    auto* popup = root->AddComponent<SettingsPopup>();
    // The click handlers hold this reference and test it before each call, so a press does nothing
    // once the popup is gone.
    Engine::Ref<SettingsPopup> ref(popup);
    // Switch fills musicOn and musicOff before it returns the button, so both faces are set by the
    // time the handler is added.
    Switch(window, "Music", "Music", 360.0f, popup->musicOn, popup->musicOff)->onClick().Add([ref] {
        if (ref) ref->OnMusicTogglePressed();
    });
    Switch(window, "Sound", "Sound effects", 230.0f, popup->soundOn, popup->soundOff)
        ->onClick()
        .Add([ref] {
            if (ref) ref->OnSfxTogglePressed();
        });
    Label(window, "LinkHeader", "Link your account", 44.0f, MenuLook::Gold(), {860.0f, 80.0f},
          {0.0f, 110.0f});
    // Rows stand 120 units apart, at 0, -120 and -240. A row left out of this list would miss both
    // the setup in Start and the later status checks.
    popup->linkAccountUiElements = {
        ProviderRow(window, Core::LoginAuthProvider::Facebook, Color::FromRgb(0x3B5998), 0.0f),
        ProviderRow(window, Core::LoginAuthProvider::Google, Color::FromRgb(0xDB4437), -120.0f),
        ProviderRow(window, Core::LoginAuthProvider::Apple, Color::FromRgb(0x202020), -240.0f)};
    // A 1 by 1 object with no picture that serves as appleSignInObject; SettingsPopup::Start
    // switches it off.
    GameObject* apple = Centred("AppleSignIn", window, {1.0f, 1.0f}, {});
    popup->appleSignInObject = apple;
    Button(window, "TermsButton", "Terms", Color::FromRgb(0x4A3D78), {300.0f, 110.0f},
           {-170.0f, -400.0f}, 40.0f)
        ->onClick()
        .Add([ref] {
            if (ref) ref->OnTnCButtonPressed();
        });
    Button(window, "QuitButton", "Quit", Color::FromRgb(0x8C2F39), {300.0f, 110.0f},
           {170.0f, -400.0f}, 40.0f)
        ->onClick()
        .Add([ref] {
            if (ref) ref->OnQuitGameButtonPressed();
        });
    // Left empty because SettingsPopup::Start writes the version text.
    popup->versionText =
        Label(window, "Version", "", 32.0f, MenuLook::Haze(), {400.0f, 60.0f}, {0.0f, -520.0f});
    MenuWidgets::CloseButton(window, root);
    return root;
}

}  // namespace Corvane::Menu
