/*
 * Works the screens one step per frame: Update looks for a message box, then the name popup, then
 * the menu, then the sign-in scene, and deals with the first one it finds. A control first has to
 * pass Settled, which times how long it has been watched, and then Tap, which checks that a touch
 * would reach it. A tap that lands clears the watched target, so the next press waits its own
 * moment. On the menu the first run's walk has precedence and holds back the play press while it
 * is under way.
 */
#include "app/mirefall/LoginAutopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/account/HomeScene.h"
#include "game/account/UpdateNamePopup.h"
#include "game/menu/MenuScene.h"
#include "game/menu/S_MenuScrolling.h"
#include "game/meta/chest/OpenChestPopup.h"
#include "game/tutorial/S_MaskRaycast.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/TutorialPanelAutopilot.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/Messager.h"
#include "game/ui/Popup.h"

namespace Mirefall {

// Measures the time since this target became the watched one; asking about another target starts
// again from zero. With 0.7 seconds to wait, a control first asked about at 10.0 is settled from
// 10.7 on. The pointer serves only as an identity and is not followed.
bool LoginAutopilot::Settled(const void* target) {
    double now = Engine::Time::timeAsDouble();
    if (target != _watching) {
        _watching = target;
        _since = now;
        return false;
    }
    return now - _since >= SettleSeconds;
}

// Searches the animated buttons below root by object name, where "news" is the object called "TV";
// null when none matches.
Engine::GameObject* LoginAutopilot::FindButton(Engine::GameObject& root, const std::string& what) {
    const char* name = what == "leaderboard" ? "LeaderboardButton"
                       : what == "news"      ? "TV"
                       : what == "settings"  ? "SettingsButton"
                                             : "";
    for (auto* button : root.GetComponentsInChildren<Corvane::Core::AnimatedButton>())
        if (button->gameObject().name() == name) return &button->gameObject();
    return nullptr;
}

bool LoginAutopilot::Tap(Engine::GameObject& object) {
    auto* rect = object.GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return false;
    const Engine::Vector2 point = canvas->CanvasToScreen(rect->GetCanvasRect().center());
    Engine::EventSystem& events = Engine::EventSystem::Current();
    // A person waits until the control can be reached; so does this.
    Engine::GameObject* top = events.RaycastTop(point);
    bool reachable = false;
    // The topmost hit may be a child of the control, such as its label, so the search climbs the
    // parents until it meets the control or runs out.
    for (Engine::Transform* t = top ? &top->transform() : nullptr; t && !reachable; t = t->parent())
        reachable = &t->gameObject() == &object;
    if (!reachable) return false;
    events.Tap(point);
    ++_taps;
    _watching = nullptr;  // the next control waits for its own moment
    return true;
}

bool LoginAutopilot::InView(Engine::GameObject& object, Corvane::Menu::MenuScene& menu) {
    auto* rect = object.GetComponent<Engine::RectTransform>();
    auto* row = menu.menuScrolling
                    ? menu.menuScrolling->gameObject().GetComponent<Engine::RectTransform>()
                    : nullptr;
    // Only the centre counts, so a control half out of the row can still be in view. With no rect
    // or no row there is nothing to compare and the answer is true.
    return !rect || !row || row->GetCanvasRect().Contains(rect->GetCanvasRect().center());
}

// True means the control is there, not that it was tapped: it is also the answer during the wait
// and when something covers the control.
bool LoginAutopilot::TapWhenSettled(Engine::GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    if (Settled(object)) Tap(*object);
    return true;
}

// Takes the first step that applies: leaving, an open panel, the control in the mask's hole, then
// the screens of two particular phases. It returns true even when there is nothing to press yet,
// which keeps Update from pressing play in the middle of the walk.
bool LoginAutopilot::WalkFirstRun(Corvane::Menu::MenuScene& menu) {
    using Corvane::Core::S_TutorialPlugin;
    using Phase = Corvane::Core::TutorialLocalPhaseTracker;
    S_TutorialPlugin* overlay = S_TutorialPlugin::Instance();
    if (!overlay) return false;
    const Phase phase = overlay->CurrentLocalPhase();
    if (static_cast<int>(phase) == leaveAtTutorialPhase && onLeave) {
        // Moved out and cleared before the call, so the condition above cannot hold a second time,
        // even while leave is running.
        auto leave = std::move(onLeave);
        onLeave = nullptr;
        leave();
        return true;
    }
    // Before the walk (a first run whose match is still to come) the menu is free.
    if (phase == Phase::FIRST_TUTORIAL || phase == Phase::TUTORIAL_END) return false;
    if (Corvane::Core::Popup* panel = overlay->OpenPanel()) {
        Engine::Transform* window = panel->transform().Find("Window");
        Engine::Transform* next =
            window ? window->Find(Corvane::Core::TutorialPanelAutopilot::ButtonName) : nullptr;
        // A first tap while the text still types shows it whole; the next one closes.
        if (!panel->isClosing() && next) TapWhenSettled(&next->gameObject());
        return true;
    }
    if (overlay->BlockerTakesTouches()) {
        Engine::RectTransform* target =
            overlay->uiMask ? overlay->uiMask->targetTransform.get() : nullptr;
        // With no target set yet this taps nothing and the walk waits for a later frame.
        TapWhenSettled(target ? &target->gameObject() : nullptr);
        return true;
    }
    if (phase == Phase::FORCED_GACHA_OPEN_PANEL) {
        // The reveal: one card per press, then all of them, then the press that closes.
        if (auto* reveal = Engine::FindObjectOfType<Corvane::Menu::OpenChestPopup>()) {
            // Each press needs the reveal to be ready and a fresh settling time, since the tap
            // before it cleared the watched target.
            if (reveal->buttonReady()) TapWhenSettled(&reveal->popupButton->gameObject());
        } else if (menu.currentPopups().empty()) {
            // A walk resumed after the chest was opened goes on at the chest page.
            Engine::Transform* tab = menu.transform().Find("NavigationBar");
            tab = tab ? tab->Find("ChestsTab") : nullptr;
            TapWhenSettled(tab ? &tab->gameObject() : nullptr);
        }
        return true;
    }
    if (phase == Phase::FORCED_WEAPON_SHOP_POPUP) {
        // Once the edit panel is hidden there is nothing left to press, and the walk waits for the
        // phase to change.
        if (menu.editPanel && menu.editPanel->activeInHierarchy())
            if (Engine::Transform* back = menu.editPanel->transform().Find("BackButton"))
                TapWhenSettled(&back->gameObject());
        return true;
    }
    // The other phases have no control of their own here but still hold back the play press.
    return true;
}

void LoginAutopilot::Update() {
    using Corvane::Core::Messager;
    if (Messager::IsShowing()) {
        Messager* box = Messager::instance();
        // The wait is timed on the title while the tap goes to the button; a box already closing
        // is not tapped again.
        if (box->affirmativeButton && Settled(box->messageTitle.get()) && !box->IsClosing())
            Tap(box->affirmativeButton->gameObject());
        return;
    }
    if (auto* popup = Engine::FindObjectOfType<Corvane::SDK::UpdateNamePopup>()) {
        if (!popup->inputField || !Settled(popup)) return;
        // Typing and confirming take separate frames: the tap on the field comes before the text,
        // and having cleared the watched target it makes the confirm button wait a full settling
        // time.
        if (!_typed) {
            if (!Tap(popup->inputField->gameObject())) return;
            Engine::EventSystem::Current().TextInput(playerName);
            _typed = true;
            return;
        }
        if (auto* confirm =
                popup->gameObject().GetComponentInChildren<Corvane::Core::AnimatedButton>())
            Tap(confirm->gameObject());
        return;
    }
    // Reached only with no name popup up, so the next popup is typed into afresh.
    _typed = false;
    if (auto* menu = Engine::FindObjectOfType<Corvane::Menu::MenuScene>()) {
        if (WalkFirstRun(*menu)) return;
        // One press per menu object: a newly loaded menu is a different one and allows the next.
        if (menu == _playPressedIn.get() || !menu->currentPopups().empty()) return;
        Engine::GameObject* target = nullptr;
        // With matchesToPlay at 2, play is pressed while the count is 0 and 1. The other buttons
        // need a count of 0, so they are pressed once.
        if (menuAction == "play" && _plays < matchesToPlay && menu->playButton) {
            target = &menu->playButton->gameObject();
            // The play button is on the main page; a first run's walk ends on another one.
            if (!InView(*target, *menu)) {
                Engine::Transform* tab = menu->transform().Find("NavigationBar");
                tab = tab ? tab->Find("BattleTab") : nullptr;
                TapWhenSettled(tab ? &tab->gameObject() : nullptr);
                return;
            }
        } else if (_plays == 0 && menuAction != "play" && menuAction != "none")
            target = FindButton(menu->gameObject(), menuAction);
        // Counted only when the tap lands; a covered control stays settled and is tried again on
        // the next frame.
        if (target && Settled(target) && Tap(*target)) {
            _playPressedIn = Engine::Ref<Corvane::Menu::MenuScene>(menu);
            ++_plays;
        }
        return;
    }
    auto* scene = Engine::FindObjectOfType<Corvane::SDK::HomeScene>();
    if (scene && scene != _guestPressedIn && scene->guestSignInButton &&
        scene->guestSignInButton->gameObject().activeInHierarchy() &&
        Settled(scene->guestSignInButton.get())) {
        // Remembered only after a tap that landed, so a button still covered is tried again.
        if (Tap(scene->guestSignInButton->gameObject())) _guestPressedIn = scene;
    }
}

}  // namespace Mirefall
