/*
 * Builds the menu's labels, buttons, pictures and popup frames on top of the shared UI helpers, so
 * that a piece comes out placed and coloured from one call. PopupWindow and CloseButton reuse
 * Label and Button. For a popup, PopupWindow is called first, since CloseButton needs the window
 * and the root it hands back.
 */
#include "game/menu/MenuWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/menu/MenuLook.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/Popup.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Menu::MenuWidgets {

using Engine::GameObject;
using Engine::UiBuild::Centred;
using Engine::UiBuild::Rect;

Engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text,
                    float size, Engine::Color color, Engine::Vector2 box, Engine::Vector2 at) {
    Engine::Text* label = Core::UiPrefabs::BuildLabel(Centred(name, parent, box, at), "Text", size);
    label->SetText(text);
    label->SetColor(color);
    return label;
}

Core::AnimatedButton* Button(GameObject* parent, const std::string& name, const std::string& text,
                             Engine::Color color, Engine::Vector2 size, Engine::Vector2 at,
                             float fontSize) {
    Core::AnimatedButton* button = Core::UiPrefabs::BuildButton(parent, name, "");
    Rect(&button->gameObject())->SetSizeDelta(size);
    Rect(&button->gameObject())->SetAnchoredPosition(at);
    button->gameObject().GetComponent<Engine::Image>()->SetColor(color);
    // A button built without a Text child simply stays unlabelled.
    if (auto* label = button->gameObject().GetComponentInChildren<Engine::Text>()) {
        label->SetText(text);
        label->SetFontSize(fontSize);
    }
    return button;
}

Engine::Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite,
                       Engine::Vector2 size, Engine::Vector2 at, Engine::Color color) {
    GameObject* o = Centred(name, parent, size, at);
    Engine::Image* image = Engine::UiBuild::Picture(o, color, sprite);
    image->SetPreserveAspect(true);
    // Pictures take no raycasts, so that they do not swallow touches meant for a button beneath
    // them.
    image->SetRaycastTarget(false);
    return image;
}

// Hands back two objects: the popup's root through the out parameter, which must not be null, and
// its Window child as the result. Content goes on the window, while closing goes through the root.
GameObject* PopupWindow(GameObject* parent, const std::string& name, const std::string& title,
                        GameObject** root) {
    *root = Core::UiPrefabs::BuildPopupWindow(parent, name);
    GameObject* window = &(*root)->transform().Find("Window")->gameObject();
    Label(window, "Title", title, 64.0f, MenuLook::Gold(), {860.0f, 110.0f}, {0.0f, 520.0f})
        ->SetFont("Display");
    return window;
}

void CloseButton(GameObject* window, GameObject* root) {
    Core::AnimatedButton* close =
        Button(window, "CloseButton", "X", Engine::Color::FromRgb(0x8C2F39), {110.0f, 110.0f},
               {400.0f, 530.0f}, 56.0f);
    // Looked up on the root, where the Popup component is expected, and tested again at the click.
    Engine::Ref<Core::Popup> popup(root->GetComponent<Core::Popup>());
    close->onClick().Add([popup] {
        if (popup) popup->Close();
    });
}

}  // namespace Corvane::Menu::MenuWidgets
