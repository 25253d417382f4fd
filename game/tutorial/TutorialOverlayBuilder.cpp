/*
 * Assembles the overlay as a tree of objects in code and hands the parts to one S_TutorialPlugin
 * on the root. Build first registers the panel templates, then creates the canvas with the
 * blocker, the hole and the pointer as siblings, and last fills in the plugin's fields. The plugin
 * gets the panels as resource paths, the same constants that RegisterPanels files their builders
 * under, so a path has to change in both uses at once. Object names matter too: the pointer's
 * animation finds its hand by name, and the autopilot finds each panel's button by name.
 */
#include "game/tutorial/TutorialOverlayBuilder.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/telemetry/TrackingEngine.h"
#include "game/tutorial/S_MaskRaycast.h"
#include "game/tutorial/S_Plugin_DialogText.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/Popup.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Core {

using Engine::GameObject;
using Engine::UiBuild::Centred;
using Engine::UiBuild::Picture;
using Engine::UiBuild::Rect;
using Engine::UiBuild::Stretched;

namespace {

// Pictures that only show must never take a touch meant for the control beneath.
Engine::Image* Decoration(GameObject* o, Engine::Color color, const std::string& sprite = "") {
    Engine::Image* image = Picture(o, color, sprite);
    image->SetRaycastTarget(false);
    return image;
}

// A gold frame just outside the hole's edges.
GameObject* Outline(GameObject* hole) {
    GameObject* frame = Stretched("Outline", hole);
    constexpr float Width = 8.0f;
    // Each strip is anchored to one side of the hole, so the frame follows when the hole is
    // resized. Around a hole of 200 by 100, Top and Bottom become 216 by 8 and lie outside it, and
    // Left and Right are 8 by 100. The long strips own the corners, so no two strips overlap.
    struct Edge {
        const char* name;
        Engine::Vector2 min, max, insetMin, insetMax;
    } edges[] = {
        {"Top", {0, 1}, {1, 1}, {-Width, 0}, {Width, Width}},
        {"Bottom", {0, 0}, {1, 0}, {-Width, -Width}, {Width, 0}},
        {"Left", {0, 0}, {0, 1}, {-Width, 0}, {0, 0}},
        {"Right", {1, 0}, {1, 1}, {0, 0}, {Width, 0}},
    };
    for (const Edge& e : edges) {
        GameObject* o = GameObject::Create(e.name, frame);
        Engine::RectTransform* rect = Rect(o);
        rect->SetAnchors(e.min, e.max);
        rect->SetOffsetMin(e.insetMin);
        rect->SetOffsetMax(e.insetMax);
        Decoration(o, Engine::Color::FromRgb(0xF3D27A));
    }
    // The frame starts hidden. Build hands it to the hole's S_MaskRaycast as its outline.
    frame->SetActive(false);
    return frame;
}

}  // namespace

// The controller is parsed on the first call and shared by all later ones. Each key is a time
// followed by the value: in the click, [0.3, 0.82, 0.82, 1] shrinks the hand to 82 percent at 0.3,
// it is back to full size at 0.45 and rests until the loop ends at 0.9. The path "Hand" is looked
// up below the animator's object, so Build has to keep a child of that name under the pointer.
std::shared_ptr<const Engine::AnimatorController> TutorialOverlayBuilder::PointerAnimations() {
    static const std::shared_ptr<const Engine::AnimatorController> controller = [] {
        std::string error;
        auto parsed =
            Engine::AnimatorController::FromJson(R"({"defaultState": "TutorialPointerClick",
          "states": [
            {"name": "TutorialPointerClick", "length": 0.9, "loop": true, "tracks": [
              {"path": "Hand", "property": "scale",
               "keys": [[0, 1, 1, 1], [0.3, 0.82, 0.82, 1], [0.45, 1, 1, 1], [0.9, 1, 1, 1]]}]},
            {"name": "TutorialPointerDrag", "length": 1.4, "loop": true, "tracks": [
              {"path": "Hand", "property": "position",
               "keys": [[0, 0, 0], [0.9, 260, 0], [1.4, 260, 0]]}]},
            {"name": "TutorialDrawLine", "length": 1.2, "loop": true, "tracks": [
              {"path": "Hand", "property": "position",
               "keys": [[0, -160, 0], [0.8, 160, 0], [1.2, 160, 0]]}]},
            {"name": "TutorialDrawCicle", "length": 1.6, "loop": true, "tracks": [
              {"path": "Hand", "property": "position",
               "keys": [[0, 0, 120], [0.4, 120, 0], [0.8, 0, -120], [1.2, -120, 0],
                        [1.6, 0, 120]]}]},
            {"name": "TutorialPointerCircle", "length": 1.0, "loop": true, "tracks": [
              {"path": "Hand", "property": "scale",
               "keys": [[0, 1, 1, 1], [0.5, 1.2, 1.2, 1], [1.0, 1, 1, 1]]}]}]})",
                                                 &error);
        // A failed parse is logged once and the null result stays in the static, so later calls
        // return null without trying again.
        if (!parsed) Engine::Log::Error("TutorialOverlayBuilder: " + error);
        return std::shared_ptr<const Engine::AnimatorController>(parsed);
    }();
    return controller;
}

GameObject* TutorialOverlayBuilder::BuildPanel(GameObject* parent, const char* name,
                                               const char* messageTerm, const char* buttonTerm) {
    GameObject* root = UiPrefabs::BuildPopupWindow(parent, name);
    // The backdrop stays clear: the panel explains what lies behind it.
    if (auto* backdrop = root->GetComponent<Engine::Image>()) backdrop->SetColor({0, 0, 0, 0.35f});
    GameObject* window = &root->transform().Find("Window")->gameObject();
    Engine::RectTransform* windowRect = Rect(window);
    windowRect->SetSizeDelta({960.0f, 640.0f});
    windowRect->SetAnchoredPosition({0.0f, -460.0f});

    // Heights are measured from the window's middle, which reaches 320 up and down. The message
    // covers -130 to 270, leaving 50 free above it, and the button's centre at -220 lies in the
    // strip below. A taller message needs the button or the window moved as well.
    GameObject* messageObject = Centred("Message", window, {860.0f, 400.0f}, {0.0f, 70.0f});
    auto* text = messageObject->AddComponent<Engine::Text>();
    text->SetFontSize(46.0f);
    text->SetWordWrapping(true);
    text->SetAlignment(Engine::TextAlignment::TopLeft);
    text->SetRaycastTarget(true);  // a tap on the text shows it whole
    auto* dialog = messageObject->AddComponent<S_Plugin_DialogText>();
    dialog->isLocalization = true;
    dialog->i2Keyword = messageTerm;
    dialog->displaySpeed = 2.0f;  // a character a frame
    dialog->DisableSkipASecond();

    // TutorialPanelAutopilot looks for this name below "Window", so renaming the button here means
    // changing its ButtonName too.
    AnimatedButton* next = UiPrefabs::BuildButton(window, "NextButton", buttonTerm);
    Engine::RectTransform* nextRect = Rect(&next->gameObject());
    nextRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    nextRect->SetAnchoredPosition({0.0f, -220.0f});
    Engine::Ref<Popup> popup(root->GetComponent<Popup>());
    Engine::Ref<S_Plugin_DialogText> typed(dialog);
    // The handler keeps Refs and tests them on each press, as the button does not own the popup or
    // the text. While the text is not ready the press ends here with the popup still open, so
    // another press is needed to close it. If the text component is gone, the press closes the
    // popup straight away.
    next->onClick().Add([popup, typed] {
        // A hasty tap shows the rest of the message instead of closing it unread.
        if (typed && !typed->IsReady()) return;
        if (popup) popup->Close();
    });
    return root;
}

void TutorialOverlayBuilder::RegisterPanels() {
    struct Panel {
        const char* path;
        const char* name;
        const char* term;
        const char* button;
    };
    static constexpr Panel panels[] = {
        {Tutorial1Panel1, "Tutorial1Panel1", "Tutorial/MatchIntro", "Tutorial/Next"},
        {Tutorial1Panel2, "Tutorial1Panel2", "Tutorial/MatchCombo", "Tutorial/Start"},
        {Tutorial2Panel, "Tutorial2Panel", "Tutorial/Chest", "Tutorial/GotIt"},
        {Tutorial3Panel, "Tutorial3Panel", "Tutorial/WeaponShop", "Tutorial/GotIt"},
        {EndTutorialPanel, "EndTutorialPanel", "Tutorial/End", "Tutorial/Finish"},
    };
    // A path that already has a template is skipped, so one registered earlier under the same path
    // wins over the panel built here. The lambda copies its row; the pointers in it refer to
    // string literals, which last as long as the program.
    for (const Panel& p : panels)
        if (!Engine::Prefabs::Has(p.path))
            Engine::Prefabs::Register(p.path, [p](GameObject* parent) {
                return BuildPanel(parent, p.name, p.term, p.button);
            });
}

// All fields of the plugin are set before EndBatch, and Instance is read only after it; keep both
// on their side of that call. With no current runtime the same steps run without a batch. The
// result may be an earlier overlay rather than the one assembled here, so callers should use the
// returned pointer and not search for the new root.
S_TutorialPlugin* TutorialOverlayBuilder::Build() {
    RegisterPanels();
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (runtime) runtime->BeginBatch();
    GameObject* root = UiPrefabs::BuildCanvas("TutorialOverlay", SortingOrder);

    GameObject* blocker = Stretched("UIBlocker", root);
    // The colour is fully transparent, yet this picture does not go through Decoration, because
    // the blocker is there for touches and not to be seen.
    Engine::Image* blockerImage = Picture(blocker, Engine::Color(0, 0, 0, 0));
    auto* holeMask = blocker->AddComponent<Engine::HoleMask>();

    GameObject* hole = Centred("Hole", root, {0.0f, 0.0f});
    Engine::Image* shape = Decoration(hole, Engine::Color::white());
    // The image only lends its shape to the mask, so it is not drawn itself.
    shape->SetEnabled(false);
    GameObject* outline = Outline(hole);
    auto* mask = hole->AddComponent<S_MaskRaycast>();
    mask->outline = outline;
    mask->imageHole = holeMask;
    mask->thisImage = shape;
    mask->canvas = root->GetComponent<Engine::Canvas>();

    GameObject* pointer = Centred("Pointer", root, {0.0f, 0.0f});
    // The picture is offset inside Hand instead of Hand being moved, because the animation writes
    // Hand's own position and would overwrite an offset there. Scaling Hand also scales the
    // offset: at 0.82 the shift of (25, -82) becomes (20.5, -67.24), so the fingertip stays on the
    // spot during a click.
    GameObject* hand = Centred("Hand", pointer, {200.0f, 200.0f});
    // The fingertip, not the middle of the picture, touches the pointed-at spot.
    Decoration(Centred("Picture", hand, {200.0f, 200.0f}, {25.0f, -82.0f}), Engine::Color::white(),
               HandSprite);
    auto* animator = pointer->AddComponent<Engine::Animator>();
    animator->SetController(PointerAnimations());
    pointer->SetActive(false);

    auto* plugin = root->AddComponent<S_TutorialPlugin>();
    plugin->uiBlockerImg = blockerImage;
    plugin->uiMask = mask;
    plugin->pointerAnim = animator;
    plugin->pointerPos = Rect(pointer);
    plugin->pointerChild = {Rect(hand)};
    plugin->tutorial1Panel_1 = Tutorial1Panel1;
    plugin->tutorial1Panel_2 = Tutorial1Panel2;
    plugin->tutorial2Panel = Tutorial2Panel;
    plugin->tutorial3Panel = Tutorial3Panel;
    plugin->endTutorialPanel = EndTutorialPanel;
    plugin->onTutorialChestOpened = [] {
        Logging::TrackingEngine::TrackOpenChestSuccessTutorial();
    };
    if (runtime) runtime->EndBatch();
    // A second overlay has removed itself on waking: hand out the one that lives.
    return S_TutorialPlugin::Instance();
}

}  // namespace Corvane::Core
