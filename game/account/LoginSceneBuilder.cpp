/*
 * Builds the login scene and the name entry popup in code and registers both builders under the
 * names they are later loaded by. Register only stores the functions; Build runs when the scene
 * manager loads LoginScene. Small helpers create the boxes, labels and buttons. Build then hands
 * the panel and buttons to the HomeScene component, which decides what is shown and hooks the
 * presses, while the popup's one button is hooked here.
 */
#include "game/account/LoginSceneBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/account/HomeScene.h"
#include "game/account/UpdateNamePopup.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::SDK {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

const Color Night = Color::FromRgb(0x1B1530);
const Color Gold = Color::FromRgb(0xF2C14E);
const Color Haze = Color::FromRgb(0xB9AED6);

// Reuses a RectTransform already present, so it can be called repeatedly on the same object, as
// Button does.
RectTransform* Rect(GameObject* o) {
    auto* r = o->GetComponent<RectTransform>();
    return r ? r : o->AddComponent<RectTransform>();
}

// Sets only size and anchored position; the anchors keep the defaults of a new RectTransform.
GameObject* Centred(const std::string& name, GameObject* parent, Vector2 size, Vector2 at) {
    GameObject* o = GameObject::Create(name, parent);
    RectTransform* r = Rect(o);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(at);
    return o;
}

// The given name, size and position go to a box object, and the text is built under it as "Text".
Engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text,
                    float size, Color color, Vector2 box, Vector2 at) {
    Engine::Text* label = Core::UiPrefabs::BuildLabel(Centred(name, parent, box, at), "Text", size);
    label->SetText(text);
    label->SetColor(color);
    return label;
}

// Relies on BuildButton supplying an Image to tint. The caption is set afterwards on whichever
// label is found, and left out if there is none.
Core::AnimatedButton* Button(GameObject* parent, const std::string& name, const std::string& text,
                             Color color, Vector2 at) {
    Core::AnimatedButton* button = Core::UiPrefabs::BuildButton(parent, name, "");
    Rect(&button->gameObject())->SetSizeDelta({620.0f, 130.0f});
    Rect(&button->gameObject())->SetAnchoredPosition(at);
    button->gameObject().GetComponent<Engine::Image>()->SetColor(color);
    if (auto* label = button->gameObject().GetComponentInChildren<Engine::Text>())
        label->SetText(text);
    return button;
}

GameObject* BuildUpdateNamePopup(GameObject* parent) {
    GameObject* root = Core::UiPrefabs::BuildPopupWindow(parent, "UpdateNamePopup");
    // The popup's contents go under the child named "Window", which BuildPopupWindow has to
    // provide by exactly that name.
    GameObject* window = &root->transform().Find("Window")->gameObject();
    Label(window, "Title", "Choose your name", 60.0f, Gold, {860.0f, 120.0f}, {0.0f, 420.0f});
    Label(window, "Hint", "Up to 12 letters or digits; other players will see it.", 34.0f, Haze,
          {820.0f, 120.0f}, {0.0f, 280.0f});

    GameObject* fieldObject = Centred("NameField", window, {760.0f, 130.0f}, {0.0f, 80.0f});
    fieldObject->AddComponent<Engine::Image>()->SetColor(Color::FromRgb(0x120E22));
    auto* field = fieldObject->AddComponent<Engine::InputField>();
    Engine::Text* shown = Core::UiPrefabs::BuildLabel(fieldObject, "Text", 56.0f);
    Engine::Text* placeholder = Core::UiPrefabs::BuildLabel(fieldObject, "Placeholder", 48.0f);
    placeholder->SetText("YOUR NAME");
    // The placeholder uses the hint colour at half opacity, to set it apart from typed text.
    placeholder->SetColor(Color(Haze.r, Haze.g, Haze.b, 0.5f));
    field->SetTextComponent(shown);
    field->SetPlaceholder(placeholder);
    field->SetContentType(Engine::InputContentType::Alphanumeric);

    auto* popup = root->AddComponent<UpdateNamePopup>();
    popup->inputField = field;
    Core::AnimatedButton* update =
        Button(window, "UpdateNameButton", "Confirm", Color::FromRgb(0x3FA34D), {0.0f, -200.0f});
    // The Ref is tested on each press, so a press after the popup has gone does nothing.
    Engine::Ref<UpdateNamePopup> ref(popup);
    update->onClick().Add([ref] {
        if (ref) ref->OnUpdateNameBtnPressed();
    });
    return root;
}

}  // namespace

void LoginSceneBuilder::Register(LoginSceneOptions options) {
    // The options are captured by value because the scene may be built long after Register has
    // returned.
    Engine::SceneManager::Register(SceneName, [options](Engine::Scene&) { Build(options); });
    Engine::Prefabs::Register(Core::PopupPaths::UpdateNamePopup, &BuildUpdateNamePopup);
}

HomeScene* LoginSceneBuilder::Build(const LoginSceneOptions& options) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // The batch spans the whole build and must be closed by the matching call at the end; without
    // a current runtime, both are skipped.
    if (runtime) runtime->BeginBatch();
    GameObject* canvas = Core::UiPrefabs::BuildCanvas("LoginCanvas", 0);
    GameObject* backdrop = GameObject::Create("Backdrop", canvas);
    Rect(backdrop)->Stretch();
    backdrop->AddComponent<Engine::Image>()->SetColor(Night);

    Engine::Text* title =
        Label(canvas, "Title", "MIREFALL", 140.0f, Gold, {1000.0f, 220.0f}, {0.0f, 560.0f});
    title->SetFont("Display");
    Label(canvas, "Tagline", "Draw the sign. Hold the gate.", 44.0f, Haze, {1000.0f, 100.0f},
          {0.0f, 400.0f});

    GameObject* panel = Centred("SignInPanel", canvas, {1000.0f, 800.0f}, {0.0f, -250.0f});
    // The coordinator sits on the canvas and not on the panel, because it switches the panel off
    // at start.
    auto* scene = canvas->AddComponent<HomeScene>();
    // The fields must be filled before Start runs: its ToggleSignInPanel(false) skips null ones,
    // which would leave those buttons showing.
    scene->signInPanel = panel;
    scene->appleSupported = options.appleSupported;
    // The four buttons sit 160 apart, at 240, 80, -80 and -240; being 130 high, they leave gaps of
    // 30.
    scene->guestSignInButton =
        Button(panel, "GuestSignInButton", "Play as guest", Color::FromRgb(0x3FA34D), {0, 240});
    scene->facebookSignInButton = Button(panel, "FacebookSignInButton", "Continue with Facebook",
                                         Color::FromRgb(0x3B5998), {0, 80});
    scene->googleSignInButton = Button(panel, "GoogleSignInButton", "Continue with Google",
                                       Color::FromRgb(0xDB4437), {0, -80});
    // Built on every platform; HomeScene keeps it hidden unless appleSupported is set.
    scene->appleSignInButton = Button(panel, "AppleSignInButton", "Continue with Apple",
                                      Color::FromRgb(0x202020), {0, -240});
    if (runtime) runtime->EndBatch();
    return scene;
}

}  // namespace Corvane::SDK
