#pragma once
// One player's combo: every ordinary kill raises the count and refills a meter that drains on
// the physics step, ever faster the longer the combo runs and the more kills it holds. When the
// meter runs dry the combo ends and its owner hears the final count.

#include <cstdint>

#include "engine/core/Component.h"
#include "game/match/play/IBotLearning.h"
#include "game/match/play/IComboOwner.h"
#include "game/match/play/IMatchSession.h"

namespace Corvane::Gameplay {

namespace UI {
class ComboBar;
}

class ComboManager : public Engine::Component {
  public:
    UI::ComboBar* comboBar = nullptr;
    float initComboDeductValue = 100.0f;
    float initComboDeductRate = 10.0f;
    float comboDeductRateIncrement = 10.0f;
    IBotLearning* botBehaviour = nullptr;
    IMatchSession* session = nullptr;  // for the bot-match flag

    void OnEnable() override;
    void ComboManagerSetup(IComboOwner* playerBehaviourRef, bool isLocalPlayer);
    // One ordinary bullet kill while the player's power-up is not active.
    void ComboIncrement();
    // The running combo ends at the next physics step; without one, nothing happens.
    void CancelCombo();

    uint8_t CurrentComboCounter() const { return _currComboCounter; }
    float CurrentComboDeductValue() const { return _currComboDeductValue; }
    bool IsComboRunning() const { return _trackingHandle.IsRunning(); }
    bool IsLocalPlayer() const { return _isLocalPlayer; }

  private:
    Engine::Coroutine IeComboTracking();

    IComboOwner* _playerBehaviour = nullptr;
    Engine::CoroutineHandle _trackingHandle;
    float _currComboDeductValue = 0.0f;
    uint8_t _currComboCounter = 0;
    bool _isLocalPlayer = false;
    bool _comboBarAssigned = false;
};

}  // namespace Corvane::Gameplay
