/*
 * Runs one message box shared through per-runtime state. ShowMessage starts IeShowMessage, which
 * waits while isShowing is set and then calls Show to fill in the texts, buttons and blocker. A
 * click handler or CloseMessage leads to Close, which either ends at once in EndClose or lets
 * IeClosingWait sit out the blocker's fade. _waitingShows ties the two coroutines together: when a
 * request is waiting, the end of the fade only clears isShowing, and the next Show reuses the
 * visible box.
 */
#include "game/ui/Messager.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/ui/Canvas.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/UiActionLog.h"

namespace Corvane::Core {

namespace {
struct MessagerState {
    Engine::Ref<Messager> instance;
    // Set by Show and held through the blocker's fade-out, so waiting requests stay back until the
    // close has ended.
    bool isShowing = false;
};
Engine::RuntimeLocal<MessagerState> g_state;

// Counts a show request as waiting for as long as it has not shown, even if it is stopped.
class WaitingGuard {
  public:
    explicit WaitingGuard(int& count) : _count(&count) { ++*_count; }
    ~WaitingGuard() { Release(); }
    WaitingGuard(const WaitingGuard&) = delete;
    WaitingGuard& operator=(const WaitingGuard&) = delete;
    // Counts down once however often it runs: with two requests waiting, showing the first takes
    // the count from 2 to 1, and its destructor then finds a null pointer and leaves the 1 alone.
    void Release() {
        if (_count) --*_count;
        _count = nullptr;
    }

  private:
    int* _count;
};
}  // namespace

Messager* Messager::instance() {
    return g_state.Get().instance.get();
}
bool Messager::IsShowing() {
    return g_state.Get().isShowing;
}

void Messager::Awake() {
    auto& s = g_state.Get();
    // A second box removes its own object and leaves the shared state to the first; OnDestroy
    // makes the same comparison, so the duplicate's end does not clear the live instance.
    if (s.instance && s.instance.get() != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    s.instance = this;
    s.isShowing = false;
    Close();
    if (uiBlockerImage) _uiBlockerDefaultAlpha = uiBlockerImage->alpha();
    if (objectToggle) objectToggle->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    Engine::DontDestroyOnLoad(&gameObject());
}

void Messager::Start() {
    if (affirmativeBtnText) _defaultAffirmativeBtnTerm = affirmativeBtnText->term();
}

void Messager::OnDestroy() {
    auto& s = g_state.Get();
    if (s.instance.get() == this) {
        s.instance.reset();
        s.isShowing = false;
    }
}

void Messager::ShowMessage(const std::string& setMessageTitle, const std::string& setMessageContent,
                           Action setAffirmativeAction, Action setNegativeAction,
                           std::optional<std::string> overrideAgreeBtnTerm, bool fadeInUiBlocker) {
    Messager* self = instance();
    if (!self || !self->isActiveAndEnabled()) {
        Engine::Log::Warning("Messager: no message box yet, dropped \"" + setMessageTitle + "\"");
        return;
    }
    self->StartCoroutine(self->IeShowMessage(
        Request{setMessageTitle, setMessageContent, std::move(setAffirmativeAction),
                std::move(setNegativeAction), std::move(overrideAgreeBtnTerm), fadeInUiBlocker}));
}

// Passes no negative action, so Show hides that button and retrying is the one answer offered.
void Messager::ShowConnectionTimedOutMessage(Action timeoutAction) {
    ShowMessage(Engine::Localisation::Get("ErrorMsg/ConnectionTimeOutHeader"),
                Engine::Localisation::Get("ErrorMsg/ConnectionTimeOutMsg"),
                std::move(timeoutAction), {}, std::string("General/Retry"), true);
}

// Closes the box without running either button's action.
void Messager::CloseMessage() {
    if (Messager* self = instance()) self->Close();
}

// The request is taken by value because the coroutine may be suspended for many frames, long after
// the caller's arguments are gone.
Engine::Coroutine Messager::IeShowMessage(Request request) {
    WaitingGuard waiting(_waitingShows);
    // Every waiting request checks each frame; the first to find the box free takes it and
    // the others see it taken again.
    while (g_state.Get().isShowing)
        co_await Engine::NextFrame{};
    waiting.Release();
    Show(request);
}

void Messager::Show(const Request& request) {
    // Awake clears isShowing but may leave a closing wait running; unless stopped here, that wait
    // could reach EndClose and hide the box being shown.
    if (_closingWait.IsRunning()) StopCoroutine(_closingWait);
    _closingWait = {};

    if (objectToggle) {
        // The box is still active when a finished fade handed it over, so the opening animation
        // has to be replayed by name.
        if (objectToggle->activeSelf()) {
            if (animator) animator->Play("Open");
        } else {
            objectToggle->SetActive(true);
        }
    }
    g_state.Get().isShowing = true;
    if (messageTitle) messageTitle->SetText(request.title);
    if (messageContent) messageContent->SetText(request.content);

    // The label is touched only when the term changes. After a "General/Retry" box, a request
    // without a term falls back to the default, differs from the remembered one and restores the
    // authored label.
    std::string term = request.agreeTerm.value_or(_defaultAffirmativeBtnTerm);
    if (term != _currAffirmativeBtnTerm) {
        _currAffirmativeBtnTerm = term;
        if (affirmativeBtnText) affirmativeBtnText->SetTerm(term);
    }

    if (affirmativeButton) {
        // Handlers add up across shows, so the old one is cleared first; otherwise one click would
        // be answered twice.
        affirmativeButton->onClick().Clear();
        affirmativeButton->onClick().Add([this] { OnAffirmativeClick(); });
    }
    // Copied into members because the request ends with its coroutine, while the click comes
    // later.
    _prevAffirmativeAction = request.affirmative;
    _prevNegativeAction = request.negative;

    if (negativeButton) {
        if (request.negative) {
            negativeButton->gameObject().SetActive(true);
            negativeButton->onClick().Clear();
            negativeButton->onClick().Add([this] { OnNegativeClick(); });
        } else {
            negativeButton->gameObject().SetActive(false);
        }
    }

    SetUpBlocker(request.fadeInUiBlocker);
    Engine::Canvas::ForceUpdateCanvases();
}

void Messager::SetUpBlocker(bool fadeIn) {
    if (!uiBlockerImage) return;
    Engine::Color current = uiBlockerImage->color();
    Engine::Color wanted = current;
    Engine::GameObject& blocker = uiBlockerImage->gameObject();
    if (!blocker.activeSelf()) blocker.SetActive(true);
    // The animator's enabled state set here also picks the way Close ends: enabled means a timed
    // fade-out, disabled means the box is hidden at once.
    if (fadeIn) {
        if (uiBlockerAnimator && !uiBlockerAnimator->enabled()) uiBlockerAnimator->SetEnabled(true);
        // With a default alpha of 0.8, a blocker left at 0.01 by a fadeless box is 0.79 off and
        // goes back to 0.8; differences within the tolerance are left as they are.
        if (std::fabs(current.a - _uiBlockerDefaultAlpha) > AlphaTolerance)
            wanted.a = _uiBlockerDefaultAlpha;
        if (uiBlockerAnimator) uiBlockerAnimator->Play("FadeIn");
    } else {
        // Nearly transparent, but it still swallows touches.
        if (uiBlockerAnimator) uiBlockerAnimator->SetEnabled(false);
        if (std::fabs(current.a - FadelessBlockerAlpha) > AlphaTolerance)
            wanted.a = FadelessBlockerAlpha;
    }
    if (!(wanted == current)) uiBlockerImage->SetColor(wanted);
}

void Messager::Close() {
    if (animator) animator->Play("Close");
    if (!uiBlockerAnimator || !uiBlockerAnimator->enabled()) {
        EndClose();
        return;
    }
    uiBlockerAnimator->Play("FadeOut");
    // A repeated Close restarts the wait, so two waits never run side by side.
    if (_closingWait.IsRunning()) StopCoroutine(_closingWait);
    _closingWait = StartCoroutine(IeClosingWait());
}

Engine::Coroutine Messager::IeClosingWait() {
    co_await Engine::WaitForSeconds{uiBlockerAnimator ? uiBlockerAnimator->CurrentStateDuration()
                                                      : 0.0f};
    // objectToggle stays active on this path, which is what lets Show replay "Open" on a box that
    // never disappeared.
    if (_waitingShows > 0) {
        // The next box takes over the visible box and blocker.
        g_state.Get().isShowing = false;
        _closingWait = {};
        co_return;
    }
    EndClose();
}

// Clearing isShowing is what releases the loop in IeShowMessage on its next check.
void Messager::EndClose() {
    if (objectToggle) objectToggle->SetActive(false);
    if (uiBlockerImage) uiBlockerImage->gameObject().SetActive(false);
    g_state.Get().isShowing = false;
    _closingWait = {};
}

void Messager::OnAffirmativeClick() {
    UiActionLog::LogAction("CloseMsger:" + (messageTitle ? messageTitle->text() : "") + "(Yes)");
    // Runs from a copy, since a box shown by the action can overwrite the member while the action
    // is still executing.
    Action action = _prevAffirmativeAction;
    Close();
    // Cleared before the action runs, so a box the action shows keeps its own handler.
    if (affirmativeButton) affirmativeButton->onClick().Clear();
    if (action) action();
}

// Mirrors OnAffirmativeClick; reachable only for requests that came with a negative action, as
// Show hides the button otherwise.
void Messager::OnNegativeClick() {
    UiActionLog::LogAction("CloseMsger:" + (messageTitle ? messageTitle->text() : "") + "(No)");
    Action action = _prevNegativeAction;
    Close();
    if (negativeButton) negativeButton->onClick().Clear();
    if (action) action();
}

}  // namespace Corvane::Core
