#pragma once
// The tutorial overlay: one object over every scene that leads a new player through the first
// match's two panels and the forced walk through the menu (chest page, unlock and open the
// first chest, the characters, the weapon shop, the end). It dims the screen except for a
// hole over the phase's control (the only place that takes touches), points at it with an
// animated hand and opens the phase's explanation panel. The screens move it on with
// ChangeTutorialLocalPhase; the phase is stored at once, so a restart resumes it.
//
// Controls become targets through S_TutorialPluginChild, buttons move phases through
// S_TutorialPluginButton; TutorialOverlayBuilder makes the object and its panels.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/TutorialTypes.h"

namespace Corvane::Core {

struct AccountDetails;
class Popup;
class S_MaskRaycast;

class S_TutorialPlugin : public Engine::Component {
  public:
    using Phase = TutorialLocalPhaseTracker;
    static constexpr float BlockerAlpha = 0.9f;
    static constexpr float GachaPanelDelay = 0.5f;
    static constexpr const char* StoredPhaseKey = "Tutorial";
    static constexpr const char* JustEndedKey = "TutorialJustEnded";

    static S_TutorialPlugin* Instance();
    // Makes sure an overlay exists (built from its template when there is none) and creates
    // its panels on the given canvas object from now on. The menu calls it when the stored
    // phase is not finished; the first-run match calls it too.
    static S_TutorialPlugin* Ensure(Engine::GameObject* canvasParent);

    std::function<void()> OnChangeLocalTutorialPhase;
    Engine::Ref<Engine::Animator> pointerAnim;
    Engine::Ref<Engine::RectTransform> pointerPos;
    std::vector<Engine::Ref<Engine::RectTransform>> pointerChild;
    Engine::Ref<S_MaskRaycast> uiMask;
    Engine::Ref<Engine::Image> uiBlockerImg;
    // Panel templates, by resource path.
    std::string tutorial1Panel_1, tutorial1Panel_2, tutorial2Panel, tutorial3Panel,
        endTutorialPanel;
    std::map<Phase, std::vector<std::function<void()>>> onPhaseAction;
    std::map<Phase, Engine::Ref<Engine::RectTransform>> onPhaseObject;
    std::map<Phase, Engine::Ref<Engine::RectTransform>> onPhaseImage;
    std::function<void()> onClick;
    Engine::CoroutineHandle coPlayAnim;
    // The account record whose tutorialPhase follows the overlay; unset, the account
    // manager's. Null when there is none.
    std::function<AccountDetails*()> accountDetails;
    // The analytics report of the tutorial's chest opening.
    std::function<void()> onTutorialChestOpened;

    Phase CurrentLocalPhase() const { return _currentLocalPhase; }
    Engine::GameObject* CanvasParent() const { return _canvasParent.get(); }
    void SetCanvasParent(Engine::GameObject* canvas) { _canvasParent = canvas; }
    bool BlockerTakesTouches() const;
    // The explanation panel open now, or null.
    Popup* OpenPanel() const { return _panel.get(); }

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void ChangeTutorialLocalPhase(Phase phase, std::function<void()> onNextPhase = {});
    void ChangePhaseDelay();
    void DelayChangePhase(Phase phase);
    void ObjectToClick(Phase phase, Engine::RectTransform* rect,
                       Engine::RectTransform* customImage = nullptr);
    void OnTutorialStartAction(Phase phase, std::function<void()> onStart);
    void SetPointerAnimAndPos(TutorialPointerAnim anim, TutorialPointerPosition position);
    void SetActivePointer(bool shown);
    void InitTutorialPhase() { SetActivePointer(false); }
    // Sets and stores the phase without any of its effects.
    void InitializePhase(Phase phase);
    void UIBlockerRaycast(bool takesTouches);

    static const char* PointerStateName(TutorialPointerAnim anim);
    static Engine::Vector2 PointerAnchor(TutorialPointerPosition position);

  private:
    void StorePhase(Phase phase);
    void SetBlocker(bool dark);
    Popup* CreatePanel(const std::string& path, std::function<void()> onClosed);
    AccountDetails* Account() const;
    Engine::Coroutine IeGachaPopup();
    Engine::Coroutine IePlayAnim(std::string state);
    Engine::Coroutine IeChangePhaseDelay();
    Engine::Coroutine IeDelayChangePhase(Phase phase);
    void CopyHolePlacement();

    static inline Engine::RuntimeLocal<Engine::Ref<S_TutorialPlugin>> _instance;
    Phase _currentLocalPhase = Phase::FIRST_TUTORIAL;
    Engine::Ref<Engine::GameObject> _canvasParent;
    Engine::Ref<Popup> _panel;
    bool _duplicate = false;
};

}  // namespace Corvane::Core
