/*
 * Keeps one overlay alive across scene loads and runs the tutorial as a chain of phases.
 * ChangeTutorialLocalPhase stores the new phase, resets the pointer, blocker and mask hole, opens
 * the phase's panel if it has one, then runs the actions registered for it. Controls may register
 * before or after their phase begins: early ones wait in maps keyed by phase, late ones take
 * effect at once while the blocker takes touches. ChangePhaseDelay works out from the stored value
 * which phase to resume.
 */
#include "game/tutorial/S_TutorialPlugin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/AccountManager.h"
#include "game/tutorial/S_MaskRaycast.h"
#include "game/tutorial/TutorialOverlayBuilder.h"
#include "game/ui/Popup.h"

namespace Corvane::Core {

namespace {
using Phase = TutorialLocalPhaseTracker;

// Filters stored numbers before they are cast to a phase. By the time the caller asks, values up
// to 5 are dealt with, so in practice this lets 6 to 10 through and turns away larger ones such as
// the default 99.
bool KnownPhase(int value) {
    return value == -1 || (value >= 0 && value <= 10 && value != 4);
}
}  // namespace

S_TutorialPlugin* S_TutorialPlugin::Instance() {
    return _instance.Get().get();
}

// A null canvasParent keeps the parent set earlier. The result is null when Build yields nothing,
// so callers have to check it.
S_TutorialPlugin* S_TutorialPlugin::Ensure(Engine::GameObject* canvasParent) {
    S_TutorialPlugin* overlay = Instance();
    if (!overlay) overlay = TutorialOverlayBuilder::Build();
    if (overlay && canvasParent) overlay->SetCanvasParent(canvasParent);
    return overlay;
}

void S_TutorialPlugin::Awake() {
    if (Instance() && Instance() != this) {
        // The first overlay stays registered. A later one removes just its own object, and the
        // flag keeps its OnDestroy from clearing the shared reference.
        _duplicate = true;
        Engine::Destroy(&gameObject());
        return;
    }
    _instance.Get() = this;
    // The whole root is kept over scene loads, not just this object; TUTORIAL_END later destroys
    // that same root.
    Engine::GameObject* root = &transform().root()->gameObject();
    Engine::DontDestroyOnLoad(root);
}

void S_TutorialPlugin::OnDestroy() {
    if (!_duplicate && Instance() == this) _instance.Get().reset();
}

AccountDetails* S_TutorialPlugin::Account() const {
    // A hook that is set has the last word: if it returns null, the account manager is not asked.
    if (accountDetails) return accountDetails();
    auto* manager = SDK::AccountManager::Instance();
    return manager && manager->accountDetails ? &*manager->accountDetails : nullptr;
}

bool S_TutorialPlugin::BlockerTakesTouches() const {
    return uiBlockerImg && uiBlockerImg->raycastTarget();
}

void S_TutorialPlugin::UIBlockerRaycast(bool takesTouches) {
    if (uiBlockerImg) uiBlockerImg->SetRaycastTarget(takesTouches);
}

// Changes the colour alone. A clear blocker can still take touches, which is how a phase without a
// target holds back input while nothing looks dimmed.
void S_TutorialPlugin::SetBlocker(bool dark) {
    if (uiBlockerImg)
        uiBlockerImg->SetColor(dark ? Engine::Color(0.0f, 0.0f, 0.0f, BlockerAlpha)
                                    : Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
}

void S_TutorialPlugin::StorePhase(Phase phase) {
    // Without an account the preference alone carries the phase over a restart.
    if (AccountDetails* account = Account()) account->tutorialPhase = static_cast<int>(phase);
    Engine::PlayerPrefs::SetInt(StoredPhaseKey, static_cast<int>(phase));
    Engine::PlayerPrefs::Save();
    _currentLocalPhase = phase;
}

void S_TutorialPlugin::InitializePhase(Phase phase) {
    StorePhase(phase);
}

Popup* S_TutorialPlugin::CreatePanel(const std::string& path, std::function<void()> onClosed) {
    Engine::GameObject* parent = _canvasParent ? _canvasParent.get() : &gameObject();
    Engine::GameObject* object = Engine::Prefabs::Instantiate(path, parent);
    Popup* panel = object ? object->GetComponentInChildren<Popup>(true) : nullptr;
    if (!panel) {
        // Nothing to close means nothing would ever move on: go on at once.
        Engine::Log::Error("S_TutorialPlugin: no panel under " + path);
        if (object) Engine::Destroy(object);
        // Here onClosed runs before CreatePanel returns, so the caller's next lines come after
        // whatever it did. _panel keeps its earlier value.
        if (onClosed) onClosed();
        return nullptr;
    }
    _panel = panel;
    if (onClosed) panel->onClose.Add([onClosed] { onClosed(); });
    return panel;
}

void S_TutorialPlugin::ChangeTutorialLocalPhase(Phase phase, std::function<void()> onNextPhase) {
    // With the chest in slot 0 already marked opened, the popup step is skipped. This comes before
    // StorePhase so that the stored value, the target lookup and the switch below all use
    // FORCED_GACHA_OPEN.
    if (phase == Phase::FORCED_GACHA_POPUP)
        if (AccountDetails* account = Account())
            for (const auto& chest : account->playerChests)
                if (chest.atSlot == 0 && chest.isOpened) phase = Phase::FORCED_GACHA_OPEN;
    StorePhase(phase);

    // Clears what the previous phase left: pointer hidden, touches blocked. Some cases below lift
    // the block again, and the start actions bring the pointer back, so they have to run after
    // this.
    onClick = nullptr;
    SetActivePointer(false);
    UIBlockerRaycast(true);
    auto target = onPhaseObject.find(phase);
    bool hasTarget = target != onPhaseObject.end() && target->second;
    SetBlocker(hasTarget);
    if (uiMask) {
        auto image = onPhaseImage.find(phase);
        uiMask->SetTarget(hasTarget ? target->second.get() : nullptr,
                          hasTarget && image != onPhaseImage.end() ? image->second.get() : nullptr);
    }

    // Panels hang on the canvas parent and can outlive the overlay, so their callbacks hold a Ref
    // and test it before use.
    Engine::Ref<S_TutorialPlugin> self(this);
    switch (phase) {
        case Phase::FIRST_TUTORIAL:
            // This is the one phase that uses onNextPhase: closing the first panel opens the
            // second, and closing the second calls it.
            CreatePanel(tutorial1Panel_1, [self, onNextPhase] {
                if (self) self->CreatePanel(self->tutorial1Panel_2, onNextPhase);
            });
            UIBlockerRaycast(false);
            break;
        case Phase::FORCED_GACHA_POPUP:
            SetBlocker(true);
            StartCoroutine(IeGachaPopup());
            break;
        case Phase::FORCED_GACHA_OPEN_PANEL:
            if (onTutorialChestOpened) onTutorialChestOpened();
            UIBlockerRaycast(false);
            break;
        case Phase::FORCED_WEAPON_SHOP_POPUP:
            CreatePanel(tutorial3Panel, {});
            UIBlockerRaycast(false);
            break;
        case Phase::TUTORIAL_END_POPUP:
            CreatePanel(endTutorialPanel, [self] {
                if (self) self->ChangeTutorialLocalPhase(Phase::TUTORIAL_END);
            });
            UIBlockerRaycast(false);
            break;
        case Phase::TUTORIAL_END:
            Engine::PlayerPrefs::SetBool(JustEndedKey, true);
            Engine::PlayerPrefs::Save();
            UIBlockerRaycast(false);
            Engine::Destroy(&transform().root()->gameObject());
            // The overlay is going away, so this phase skips the start actions and
            // OnChangeLocalTutorialPhase.
            return;
        default:
            break;
    }
    // Loops over a copy, because an action may register another one for the same phase, and that
    // push_back could invalidate the iteration.
    if (auto actions = onPhaseAction.find(phase); actions != onPhaseAction.end())
        for (const auto& action : std::vector(actions->second))
            if (action) action();
    if (OnChangeLocalTutorialPhase) OnChangeLocalTutorialPhase();
}

Engine::Coroutine S_TutorialPlugin::IeGachaPopup() {
    co_await Engine::WaitForSeconds{GachaPanelDelay};
    // The phase can move on during the half-second wait, and the panel would then belong to a step
    // already left.
    if (_currentLocalPhase != Phase::FORCED_GACHA_POPUP) co_return;
    Engine::Ref<S_TutorialPlugin> self(this);
    CreatePanel(tutorial2Panel, [self] {
        if (self && self->_currentLocalPhase == Phase::FORCED_GACHA_POPUP)
            self->ChangeTutorialLocalPhase(Phase::FORCED_GACHA);
    });
    SetBlocker(false);
    UIBlockerRaycast(false);
}

void S_TutorialPlugin::ChangePhaseDelay() {
    StartCoroutine(IeChangePhaseDelay());
}

Engine::Coroutine S_TutorialPlugin::IeChangePhaseDelay() {
    co_await Engine::NextFrame{};
    // The account is asked first, but its value counts only when it is FORCED_TO_GACHA_PANEL;
    // otherwise the preference decides.
    AccountDetails* account = Account();
    if (account && account->tutorialPhase == static_cast<int>(Phase::FORCED_TO_GACHA_PANEL)) {
        ChangeTutorialLocalPhase(Phase::FORCED_TO_GACHA_PANEL);
        co_return;
    }
    // Some steps resume elsewhere than they stopped. FORCED_CHARACTER_PANEL is tested first and
    // goes on to FORCED_WEAPON_SHOP; other values from 1 to 5 go back to FORCED_TO_GACHA_PANEL.
    // With no key, 99 falls through to the branch that frees the menu.
    int stored = Engine::PlayerPrefs::GetInt(StoredPhaseKey, 99);
    if (stored == static_cast<int>(Phase::FORCED_CHARACTER_PANEL)) {
        ChangeTutorialLocalPhase(Phase::FORCED_WEAPON_SHOP);
    } else if (stored >= 1 && stored <= 5) {
        ChangeTutorialLocalPhase(Phase::FORCED_TO_GACHA_PANEL);
    } else if (stored <= 0 || !KnownPhase(stored)) {
        // Nothing stored (or nothing this overlay knows) leaves the menu free to use.
        UIBlockerRaycast(false);
    } else {
        ChangeTutorialLocalPhase(static_cast<Phase>(stored));
    }
}

void S_TutorialPlugin::DelayChangePhase(Phase phase) {
    StartCoroutine(IeDelayChangePhase(phase));
}

Engine::Coroutine S_TutorialPlugin::IeDelayChangePhase(Phase phase) {
    co_await Engine::NextFrame{};
    ChangeTutorialLocalPhase(phase);
}

void S_TutorialPlugin::ObjectToClick(Phase phase, Engine::RectTransform* rect,
                                     Engine::RectTransform* customImage) {
    // The last control registered for a phase wins. A null customImage leaves an image registered
    // earlier for that phase in place.
    onPhaseObject[phase] = rect;
    if (customImage) onPhaseImage[phase] = customImage;
    // A control that appears after its phase began (a popup opening) gets its hole at once;
    // otherwise the dark screen would leave nothing to press.
    if (phase == _currentLocalPhase && rect && uiMask && BlockerTakesTouches()) {
        SetBlocker(true);
        auto image = onPhaseImage.find(phase);
        uiMask->SetTarget(rect, image != onPhaseImage.end() ? image->second.get() : nullptr);
    }
}

void S_TutorialPlugin::OnTutorialStartAction(Phase phase, std::function<void()> onStart) {
    // The action is kept as well as run, so entering the phase again repeats it. An empty function
    // is stored too, and skipped when the phase's actions run.
    onPhaseAction[phase].push_back(onStart);
    if (phase == _currentLocalPhase && onStart && BlockerTakesTouches()) onStart();
}

// The strings go to the animator's Play unchanged, so they must match its state names letter for
// letter, "TutorialDrawCicle" included.
const char* S_TutorialPlugin::PointerStateName(TutorialPointerAnim anim) {
    switch (anim) {
        case TutorialPointerAnim::CLICK:
            return "TutorialPointerClick";
        case TutorialPointerAnim::DRAG:
            return "TutorialPointerDrag";
        case TutorialPointerAnim::DRAW_LINE:
            return "TutorialDrawLine";
        case TutorialPointerAnim::DRAW_CIRCLE:
            return "TutorialDrawCicle";
        case TutorialPointerAnim::CLICK_CIRCLE:
            return "TutorialPointerCircle";
    }
    return "TutorialPointerClick";
}

// Gives a point as fractions of the parent rectangle, with (0, 0) at the bottom left. MIDRIGHT and
// MIDLEFT lie inside the edges: in a parent 200 wide, MIDRIGHT is 156 from the left and MIDLEFT
// 76.
Engine::Vector2 S_TutorialPlugin::PointerAnchor(TutorialPointerPosition position) {
    using P = TutorialPointerPosition;
    switch (position) {
        case P::TOPRIGHT:
            return {1.0f, 1.0f};
        case P::TOPCENTER:
            return {0.5f, 1.0f};
        case P::TOPLEFT:
            return {0.0f, 1.0f};
        case P::MIDRIGHT:
            return {0.78f, 0.5f};
        case P::MIDLEFT:
            return {0.38f, 0.5f};
        case P::BOTTOMRIGHT:
            return {1.0f, 0.0f};
        case P::BOTTOMCENTER:
            return {0.5f, 0.0f};
        case P::BOTTOMLEFT:
            return {0.0f, 0.0f};
        case P::MIDCENTER:
            return {0.5f, 0.5f};
    }
    return {0.5f, 0.5f};
}

void S_TutorialPlugin::CopyHolePlacement() {
    Engine::RectTransform* hole =
        uiMask ? uiMask->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
    if (!hole || !pointerPos) return;
    pointerPos->SetPivot(hole->pivot());
    pointerPos->SetAnchors(hole->anchorMin(), hole->anchorMax());
    pointerPos->SetAnchoredPosition(hole->anchoredPosition());
    pointerPos->transform().SetLocalRotationZ(hole->transform().localRotationZ());
    pointerPos->SetSizeDelta(hole->sizeDelta());
}

void S_TutorialPlugin::SetPointerAnimAndPos(TutorialPointerAnim anim,
                                            TutorialPointerPosition position) {
    // The pointer is laid over the hole first, so the parts' anchors then refer to a rectangle
    // that already matches it.
    CopyHolePlacement();
    Engine::Vector2 at = PointerAnchor(position);
    for (auto& part : pointerChild) {
        if (!part) continue;
        part->SetPivot({0.5f, 0.5f});
        part->SetAnchors(at, at);
    }
    SetActivePointer(true);
    // An earlier IePlayAnim may still be waiting for the pointer to appear; left running, it would
    // play its old state as well.
    if (coPlayAnim.IsRunning()) StopCoroutine(coPlayAnim);
    coPlayAnim = StartCoroutine(IePlayAnim(PointerStateName(anim)));
}

// Takes the name by value, so the coroutine owns its copy across the waits.
Engine::Coroutine S_TutorialPlugin::IePlayAnim(std::string state) {
    while (pointerPos && !pointerPos->gameObject().activeInHierarchy())
        co_await Engine::NextFrame{};
    if (pointerAnim) pointerAnim->Play(state);
}

void S_TutorialPlugin::SetActivePointer(bool shown) {
    if (pointerPos) pointerPos->gameObject().SetActive(shown);
}

void S_TutorialPlugin::LateUpdate() {
    // Position alone triggers the copy, which then brings over rotation, size, pivot and anchors
    // too. A hidden pointer is left where it is.
    if (!pointerPos || !pointerPos->gameObject().activeSelf() || !uiMask) return;
    auto* hole = uiMask->gameObject().GetComponent<Engine::RectTransform>();
    // The pointer follows a target that moves (a scrolling page, an opening popup).
    if (hole && pointerPos->anchoredPosition() != hole->anchoredPosition()) CopyHolePlacement();
}

}  // namespace Corvane::Core
