/*
 * Assembles interface objects in code: a screen's builder makes a root under the given parent,
 * adds pictures, labels and animators below it, then puts the controlling component on the root
 * and points its fields at the parts just made. BuildCanvas, BuildLabel and BuildButton are the
 * shared pieces. RegisterAll leaves a builder under a path for later use, while
 * CreateCommonServices instantiates its objects at once. The animators take their controllers from
 * UiAnimations, so object names and animator placement here must fit the tracks there.
 */
#include "game/ui/UiPrefabs.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/platform/localisation/Localize.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/AudioPrefabs.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/RotateRectTransform.h"
#include "game/ui/S_InGameText.h"
#include "game/ui/SceneLoadingTransition.h"
#include "game/ui/UiAnimations.h"

namespace Corvane::Core {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;

using Engine::UiBuild::Centred;
using Engine::UiBuild::Picture;
using Engine::UiBuild::Rect;
using Engine::UiBuild::Stretched;

void UiPrefabs::RegisterAll() {
    Engine::Prefabs::Register(PopupPaths::SceneLoadingTransition, &BuildSceneLoadingTransition);
}

// Each call instantiates all four again without looking here for existing ones, so it belongs in
// start-up code that runs once.
void UiPrefabs::CreateCommonServices() {
    Engine::Prefabs::Instantiate(Engine::Prefab(&BuildMessager));
    Engine::Prefabs::Instantiate(Engine::Prefab(&BuildLoadingPanel));
    Engine::Prefabs::Instantiate(Engine::Prefab(
        [](GameObject* parent) { return AudioPrefabs::CreateBackgroundMusic(parent); }));
    Engine::Prefabs::Instantiate(Engine::Prefab(
        [](GameObject* parent) { return AudioPrefabs::CreateAudioManager(parent); }));
}

// The orders passed in decide which screen covers which: the scene transition at 1000 lies over
// the loading panel at 950, and that over the message box at 900.
GameObject* UiPrefabs::BuildCanvas(const std::string& name, int sortingOrder, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent);
    Rect(o);
    o->AddComponent<Engine::Canvas>()->SetSortingOrder(sortingOrder);
    return o;
}

// The label stretches over its parent, so the parent sets its area; that is why the message box
// first makes TitleArea and ContentArea.
Engine::Text* UiPrefabs::BuildLabel(GameObject* parent, const std::string& name, float fontSize) {
    GameObject* o = Stretched(name, parent);
    auto* text = o->AddComponent<Engine::Text>();
    text->SetFontSize(fontSize);
    return text;
}

// No text is set here: the Localize component on the label supplies it from labelTerm. The
// Animator must sit on the button's own object, whose scale the Press state changes.
AnimatedButton* UiPrefabs::BuildButton(GameObject* parent, const std::string& name,
                                       const std::string& labelTerm) {
    GameObject* o = Centred(name, parent, {360.0f, 140.0f});
    Picture(o, Engine::Color::FromRgb(0x3FA34D));
    o->AddComponent<Engine::Animator>()->SetController(UiAnimations::Button());
    auto* button = o->AddComponent<AnimatedButton>();
    Engine::Text* label = BuildLabel(o, "Label", 48.0f);
    label->SetFont("Display");
    label->gameObject().AddComponent<Engine::Localize>()->SetTerm(labelTerm);
    return button;
}

GameObject* UiPrefabs::BuildMessager(GameObject* parent) {
    GameObject* root = BuildCanvas("Messager", MessagerSortingOrder, parent);

    GameObject* blocker = Stretched("UIBlocker", root);
    Engine::Image* blockerImage = Picture(blocker, Engine::Color(0, 0, 0, BlockerAlpha));
    auto* blockerAnimator = blocker->AddComponent<Engine::Animator>();
    // The picture and the controller take the same BlockerAlpha, so FadeIn ends at the picture's
    // own 0.6.
    blockerAnimator->SetController(UiAnimations::Blocker(BlockerAlpha));

    GameObject* box = Centred("MessageBox", root, {900.0f, 720.0f});
    Picture(box, Engine::Color::FromRgb(0x2B2140));
    auto* boxAnimator = box->AddComponent<Engine::Animator>();
    boxAnimator->SetController(UiAnimations::Popup());
    // The rows stack without overlap inside the 720 high box: title from 210 to 330, content from
    // -150 to 210, buttons from -330 to -190.
    Engine::Text* title =
        BuildLabel(Centred("TitleArea", box, {820.0f, 120.0f}, {0, 270}), "Title", 60);
    title->SetFont("Display");
    Engine::Text* content =
        BuildLabel(Centred("ContentArea", box, {820.0f, 360.0f}, {0, 30}), "Content", 40);
    // Two 360 wide buttons centred at 190 and -190 span 10 to 370 and -370 to -10, which leaves a
    // gap of 20 between them.
    AnimatedButton* yes = BuildButton(box, "AffirmativeButton", "General/OK");
    Rect(&yes->gameObject())->SetAnchoredPosition({190.0f, -260.0f});
    AnimatedButton* no = BuildButton(box, "NegativeButton", "General/Cancel");
    Rect(&no->gameObject())->SetAnchoredPosition({-190.0f, -260.0f});

    // Box and blocker start hidden, while the root stays active because the Messager component
    // sits on it.
    box->SetActive(false);
    blocker->SetActive(false);

    auto* messager = root->AddComponent<Messager>();
    messager->objectToggle = box;
    messager->messageTitle = title;
    messager->messageContent = content;
    // The box is already inactive here, hence the true argument for the search. Only the
    // affirmative label is handed over directly; the negative one starts with "General/Cancel".
    messager->affirmativeBtnText = yes->gameObject().GetComponentInChildren<Engine::Localize>(true);
    messager->affirmativeButton = yes;
    messager->negativeButton = no;
    messager->animator = boxAnimator;
    messager->uiBlockerImage = blockerImage;
    messager->uiBlockerAnimator = blockerAnimator;
    return root;
}

GameObject* UiPrefabs::BuildLoadingPanel(GameObject* parent) {
    GameObject* root = BuildCanvas("LoadingPanel", LoadingPanelSortingOrder, parent);
    GameObject* panel = Stretched("Panel", root);
    Picture(panel, Engine::Color(0, 0, 0, 0.5f));
    GameObject* spinner = Centred("LoadingImage", panel, {160.0f, 160.0f});
    Picture(spinner, Engine::Color::white());
    spinner->AddComponent<RotateRectTransform>()->rotationSpeed = -180.0f;
    GameObject* blocker = Stretched("RaycastBlocker", root);
    // Alpha 0 keeps this full-size picture invisible. It is a sibling of the panel, not a child,
    // so either can be switched without the other.
    Picture(blocker, Engine::Color(0, 0, 0, 0.0f));
    blocker->SetActive(false);

    auto* loading = root->AddComponent<LoadingPanel>();
    loading->loadingPanelObject = panel;
    loading->raycastBlocker = blocker;
    loading->animatedLoadingImage = spinner;
    return root;
}

// The animator sits on the backdrop, with the bar and tips as its children, while the component
// sits on the root and reaches these parts through its fields.
GameObject* UiPrefabs::BuildSceneLoadingTransition(GameObject* parent) {
    GameObject* root = BuildCanvas("SceneLoadingTransition", TransitionSortingOrder, parent);
    GameObject* backdrop = Stretched("Backdrop", root);
    Picture(backdrop, Engine::Color::FromRgb(0x140F24));
    auto* animator = backdrop->AddComponent<Engine::Animator>();
    animator->SetController(UiAnimations::LoadingTransition());

    GameObject* bar = Centred("LoadingBar", backdrop, {640.0f, 40.0f}, {0.0f, -600.0f});
    Picture(bar, Engine::Color::FromRgb(0x3A3050));
    GameObject* fill = GameObject::Create("Fill", bar);
    RectTransform* fillRect = Rect(fill);
    // Both x anchors are 0, so the width is just the size delta, while the y anchors from 0 to 1
    // follow the bar's height. With the pivot on the left edge the fill grows rightwards; a width
    // of 320 covers half the bar.
    fillRect->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    fillRect->SetPivot({0.0f, 0.5f});
    fillRect->SetSizeDelta({0.0f, 0.0f});
    Picture(fill, Engine::Color::FromRgb(0x7CF0A0));
    Engine::Text* tips =
        BuildLabel(Centred("TipsArea", backdrop, {900.0f, 200.0f}, {0, -760}), "Tips", 36.0f);
    tips->gameObject().AddComponent<Engine::Localize>()->SetTerm("General/Loading");

    auto* transition = root->AddComponent<SceneLoadingTransition>();
    transition->loadingFillRectTransform = fillRect;
    transition->loadingFillStartWidth = 0.0f;
    // Must equal the bar's width of 640 above, or a full load would stop short of the bar's end or
    // run past it.
    transition->loadingFillEndWidth = 640.0f;
    transition->tipsText = tips;
    transition->loadingAnimator = animator;
    return root;
}

GameObject* UiPrefabs::BuildInGameText(GameObject* parent) {
    GameObject* root = Stretched("InGameText", parent);
    Engine::Text* text = BuildLabel(root, "Text", 100.0f);
    RectTransform* textRect = Rect(&text->gameObject());
    // Replaces the stretching from BuildLabel: full parent width, 240 high, anchored at 65 percent
    // of the height, which is 1248 in a parent 1920 high.
    textRect->SetAnchors({0.0f, 0.65f}, {1.0f, 0.65f});
    textRect->SetSizeDelta({0.0f, 240.0f});
    text->SetFont("Display");
    auto* animator = root->AddComponent<Engine::Animator>();
    animator->SetController(UiAnimations::InGameText());
    auto* label = root->AddComponent<S_InGameText>();
    label->anim = animator;
    label->toShowText = text;
    // Handed over inactive, after the component is wired, so the label stays hidden until it is
    // activated.
    root->SetActive(false);
    return root;
}

// The window comes back active and empty, for the caller to fill. The Animator is on the root, so
// the open and close scaling moves the dimmed backdrop together with the window; without animated
// there is no Animator at all.
GameObject* UiPrefabs::BuildPopupWindow(GameObject* parent, const std::string& name,
                                        bool animated) {
    GameObject* root = Stretched(name, parent);
    Picture(root, Engine::Color(0, 0, 0, 0.5f));
    GameObject* window = Centred("Window", root, {940.0f, 1200.0f});
    Picture(window, Engine::Color::FromRgb(0x2B2140));
    if (animated) root->AddComponent<Engine::Animator>()->SetController(UiAnimations::Popup());
    root->AddComponent<Popup>();
    return root;
}

}  // namespace Corvane::Core
