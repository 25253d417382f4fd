/*
 * Builds a small stand-alone menu on which the forced walk can be played by hand or by itself.
 * Start makes sure a phase is stored, creates the overlay and lets it resume. Button presses
 * arrive in Pressed by object name, which shows or hides the two panels and moves the phases that
 * the real pages would move. In the walking scene IeWalk taps the overlay's current target while
 * TutorialPanelAutopilot deals with the explanation panels.
 */
#include "game/tutorial/TutorialHostScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/tutorial/S_MaskRaycast.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/TutorialPanelAutopilot.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Core {

using Engine::GameObject;
using Engine::UiBuild::Centred;
using Engine::UiBuild::Picture;
using Engine::UiBuild::Rect;
using Phase = TutorialLocalPhaseTracker;

namespace {

// The object name doubles as the key that Pressed compares, so renaming a button here means
// changing it there too. The position is an offset from the parent's centre.
void Button(TutorialHostScene* host, GameObject* parent, const std::string& name,
            const std::string& term, Engine::Vector2 at, Engine::Vector2 size = {300, 150}) {
    AnimatedButton* button = UiPrefabs::BuildButton(parent, name, term);
    auto* rect = Rect(&button->gameObject());
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    Engine::Ref<TutorialHostScene> self(host);
    button->onClick().Add([self, name] {
        if (self) self->Pressed(name);
    });
}

GameObject* Panel(GameObject* parent, const std::string& name, Engine::Vector2 size,
                  Engine::Vector2 at) {
    GameObject* panel = Centred(name, parent, size, at);
    Picture(panel, Engine::Color::FromRgb(0x2A2163));
    return panel;
}

S_TutorialPlugin* Overlay() {
    return S_TutorialPlugin::Instance();
}

// Without an overlay Move does nothing and In is false, so the buttons still open and close their
// panels when no walk is under way.
void Move(Phase phase) {
    if (S_TutorialPlugin* overlay = Overlay()) overlay->ChangeTutorialLocalPhase(phase);
}

bool In(Phase phase) {
    return Overlay() && Overlay()->CurrentLocalPhase() == phase;
}

}  // namespace

void TutorialHostScene::Register() {
    Engine::SceneManager::Register(SceneName, [](Engine::Scene&) { Build(false); });
    Engine::SceneManager::Register(WalkSceneName, [](Engine::Scene&) { Build(true); });
}

TutorialHostScene* TutorialHostScene::Build(bool walkBySelf) {
    UiPrefabs::RegisterAll();
    GameObject* root = UiPrefabs::BuildCanvas("TutorialHost", 0);
    Picture(Engine::UiBuild::Stretched("Background", root), Engine::Color::FromRgb(0x1D1747));
    auto* host = root->AddComponent<TutorialHostScene>();
    host->canvas = root;
    // Has to be set before Start runs, since Start reads it to decide whether to walk.
    host->walkBySelf = walkBySelf;

    GameObject* header = Centred("Header", root, {900, 160}, {0, 760});
    auto* title = header->AddComponent<Engine::Text>();
    title->SetText("Mirefall");
    title->SetFont("Display");
    title->SetFontSize(110.0f);
    title->SetAlignment(Engine::TextAlignment::Center);
    GameObject* stage = Centred("CharacterStage", root, {520, 620}, {0, 180});
    Picture(stage, Engine::Color::white(), "Sprites/Characters/JonesJr/EnemyMidAimBody.svg")
        ->SetPreserveAspect(true);

    Button(host, root, "ChestsTab", "TutorialHost/Chests", {-340, -640});
    Button(host, root, "PlayButton", "TutorialHost/Play", {0, -420}, {440, 190});
    Button(host, root, "EditButton", "TutorialHost/Edit", {340, -640});

    GameObject* chest = Panel(root, "ChestPopup", {900, 900}, {0, 120});
    GameObject* slot = Centred("ChestSlot0", chest, {360, 360}, {0, 150});
    Picture(slot, Engine::Color::white(), "Sprites/Chests/Wooden/Closed.svg")
        ->SetPreserveAspect(true);
    // One action button, as on the chest page's popup: unlock first, then open.
    Button(host, chest, "ActionButton", "TutorialHost/Unlock", {0, -260});
    // Both panels are finished before they are hidden; Pressed shows them later through the
    // references kept on the host.
    chest->SetActive(false);
    host->chestPopup = chest;

    GameObject* edit = Panel(root, "EditPanel", {960, 1100}, {0, 80});
    Button(host, edit, "NextWeapon", "TutorialHost/WeaponShop", {0, 380}, {520, 150});
    Button(host, edit, "CloseEditPanelButton", "TutorialHost/Close", {0, -420});
    edit->SetActive(false);
    host->editPanel = edit;
    return host;
}

// Searches depth first from the host itself, without looking at whether an object is active, so
// controls in a hidden panel are found too. If two share a name, the one under the later sibling
// is met first. Gives null when nothing matches.
GameObject* TutorialHostScene::Control(const std::string& name) const {
    std::vector<GameObject*> open = {&gameObject()};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        if (o->name() == name) return o;
        for (const auto& child : o->children())
            open.push_back(child.get());
    }
    return nullptr;
}

void TutorialHostScene::Start() {
    // The controls carry their phase children and buttons whether or not a walk is under way.
    TutorialSteps::AttachTo(gameObject());
    // A fresh install starts the walk where the first match leaves it.
    int stored = Engine::PlayerPrefs::GetInt(S_TutorialPlugin::StoredPhaseKey, 99);
    // With -1 stored, no overlay is made and the controls work as a plain menu.
    if (stored == -1) return;
    // Asks for the key itself rather than comparing with 99. It must be written before
    // ChangePhaseDelay, whose coroutine reads it a frame later.
    if (!Engine::PlayerPrefs::HasKey(S_TutorialPlugin::StoredPhaseKey)) {
        Engine::PlayerPrefs::SetInt(S_TutorialPlugin::StoredPhaseKey,
                                    static_cast<int>(Phase::FORCED_TO_GACHA_PANEL));
        Engine::PlayerPrefs::Save();
    }
    S_TutorialPlugin* overlay = S_TutorialPlugin::Ensure(&gameObject());
    if (!overlay) return;
    overlay->ChangePhaseDelay();
    if (walkBySelf) {
        auto* pilot = GameObject::Create("TutorialPanelAutopilot", &gameObject());
        // The panel taps keep the same pace as the walk's own steps.
        pilot->AddComponent<TutorialPanelAutopilot>()->tapInterval = walkStepSeconds;
        StartCoroutine(IeWalk());
    }
}

void TutorialHostScene::Pressed(const std::string& control) {
    // Counts the press before looking at its effect, so presses that change nothing are counted as
    // well.
    ++presses[control];
    if (control == "ChestsTab") {
        chestPopup->SetActive(true);
    } else if (control == "ActionButton" && In(Phase::FORCED_GACHA)) {
        // The chest page's unlock answer.
        Move(Phase::FORCED_GACHA_OPEN);
    } else if (control == "ActionButton") {
        // Being in the else branch, this cannot run in the same press that unlocked the chest: the
        // first press moves FORCED_GACHA to FORCED_GACHA_OPEN, the second moves on to the panel
        // phase and starts the reveal.
        if (In(Phase::FORCED_GACHA_OPEN)) {
            Move(Phase::FORCED_GACHA_OPEN_PANEL);
            StartCoroutine(IeReveal());
        }
    } else if (control == "EditButton") {
        editPanel->SetActive(true);
    } else if (control == "CloseEditPanelButton") {
        editPanel->SetActive(false);
        // Closing the panel in any other phase just hides it.
        if (In(Phase::FORCED_WEAPON_SHOP_POPUP)) Move(Phase::TUTORIAL_END_POPUP);
    }
}

Engine::Coroutine TutorialHostScene::IeReveal() {
    co_await Engine::WaitForSeconds{RevealSeconds};
    // The popup goes away whatever the phase is by now; the step to the characters is taken only
    // if the reveal's phase still holds.
    chestPopup->SetActive(false);
    // The chest page checks its chests once the reveal is over.
    if (In(Phase::FORCED_GACHA_OPEN_PANEL)) Move(Phase::FORCED_CHARACTER_PANEL);
}

Engine::Coroutine TutorialHostScene::IeWalk() {
    while (S_TutorialPlugin* overlay = Overlay()) {
        co_await Engine::WaitForSeconds{walkStepSeconds};
        // The overlay may have been destroyed during the wait, so the pointer from before it must
        // not be used.
        overlay = Overlay();
        // With the overlay gone, continue leads back to the loop condition, which ends the walk.
        // An open panel is left to the autopilot.
        if (!overlay || overlay->OpenPanel()) continue;
        // The mask's target is the control under the hole. When there is none, or it is hidden,
        // one phase still has a way on: in FORCED_WEAPON_SHOP_POPUP closing the edit panel leads
        // to TUTORIAL_END_POPUP.
        Engine::RectTransform* target =
            overlay->uiMask ? overlay->uiMask->targetTransform.get() : nullptr;
        if (target && target->gameObject().activeInHierarchy())
            TutorialPanelAutopilot::TapCentre(target->gameObject());
        else if (In(Phase::FORCED_WEAPON_SHOP_POPUP))
            if (GameObject* close = Control("CloseEditPanelButton"))
                TutorialPanelAutopilot::TapCentre(*close);
    }
}

}  // namespace Corvane::Core
