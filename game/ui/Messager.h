#pragma once
// The game's single modal message box: a title, a text, an affirmative button and an optional
// negative one over a full-screen blocker. ShowMessage queues: a request made while a box is
// up waits until that box has been answered and its blocker has faded, and then re-opens the
// box without hiding it in between. A click logs the answer, closes the box and then runs the
// caller's action for that button.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/localisation/Localize.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Corvane::Core {

class AnimatedButton;

class Messager : public Engine::Component {
  public:
    using Action = std::function<void()>;

    static constexpr float FadelessBlockerAlpha = 0.01f;
    static constexpr float AlphaTolerance = 0.01f;

    // Authored parts, set by the builder.
    Engine::Ref<Engine::GameObject> objectToggle;
    Engine::Ref<Engine::Text> messageTitle;
    Engine::Ref<Engine::Text> messageContent;
    Engine::Ref<Engine::Localize> affirmativeBtnText;
    Engine::Ref<AnimatedButton> affirmativeButton;
    Engine::Ref<AnimatedButton> negativeButton;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::Image> uiBlockerImage;
    Engine::Ref<Engine::Animator> uiBlockerAnimator;

    static Messager* instance();
    static bool IsShowing();

    // Title and content are finished texts; overrideAgreeBtnTerm is a term key for the
    // affirmative label, none keeping the authored one. Dropped (with a warning) before the
    // box exists.
    static void ShowMessage(const std::string& setMessageTitle,
                            const std::string& setMessageContent, Action setAffirmativeAction,
                            Action setNegativeAction = {},
                            std::optional<std::string> overrideAgreeBtnTerm = std::nullopt,
                            bool fadeInUiBlocker = true);
    static void ShowConnectionTimedOutMessage(Action timeoutAction);
    static void CloseMessage();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    float uiBlockerDefaultAlpha() const { return _uiBlockerDefaultAlpha; }
    const std::string& defaultAffirmativeBtnTerm() const { return _defaultAffirmativeBtnTerm; }
    const std::string& currAffirmativeBtnTerm() const { return _currAffirmativeBtnTerm; }
    bool HasPendingShow() const { return _waitingShows > 0; }
    bool IsClosing() const { return _closingWait.IsRunning(); }

  private:
    struct Request {
        std::string title;
        std::string content;
        Action affirmative;
        Action negative;
        std::optional<std::string> agreeTerm;
        bool fadeInUiBlocker = true;
    };

    Engine::Coroutine IeShowMessage(Request request);
    void Show(const Request& request);
    void SetUpBlocker(bool fadeIn);
    void Close();
    Engine::Coroutine IeClosingWait();
    void EndClose();
    void OnAffirmativeClick();
    void OnNegativeClick();

    float _uiBlockerDefaultAlpha = 1.0f;
    std::string _defaultAffirmativeBtnTerm;
    std::string _currAffirmativeBtnTerm;  // empty: none yet
    Action _prevAffirmativeAction;
    Action _prevNegativeAction;
    int _waitingShows = 0;  // show requests started and not yet shown
    Engine::CoroutineHandle _closingWait;
};

}  // namespace Corvane::Core
