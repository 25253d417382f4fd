/*
 * Runs one player's combo as a draining meter. The first kill fills it and starts a tracking
 * coroutine, later kills refill it, and when it is empty the coroutine resets the state and
 * reports the count to the owner.
 */
#include "game/match/play/ComboManager.h"

#include <cmath>

#include "engine/core/Time.h"
#include "game/match/play/ComboBar.h"

namespace Corvane::Gameplay {

// The bar is tested for null only here, so one assigned later stays unused until the next enable.
void ComboManager::OnEnable() {
    _comboBarAssigned = comboBar != nullptr;
    _currComboCounter = 0;
}

void ComboManager::ComboManagerSetup(IComboOwner* playerBehaviourRef, bool isLocalPlayer) {
    _playerBehaviour = playerBehaviourRef;
    _isLocalPlayer = isLocalPlayer;
}

void ComboManager::ComboIncrement() {
    ++_currComboCounter;  // a byte: after 255 it wraps to 0
    if (_currComboCounter < 2) {
        // Must be filled before tracking starts, since the coroutine ends at once on an empty
        // meter.
        _currComboDeductValue = initComboDeductValue;
        if (_comboBarAssigned) comboBar->OnComboStarted();
    } else if (_comboBarAssigned) {
        comboBar->OnComboIncremented(_currComboCounter);
    }
    if (_trackingHandle.IsRunning())
        _currComboDeductValue = initComboDeductValue;
    else
        _trackingHandle = StartCoroutine(IeComboTracking());
    if (session && session->IsBotMatch() && botBehaviour)
        botBehaviour->TempAiBehaviourFakeLearn(_currComboCounter > 1);
}

// Only empties the meter. The tracker still ends the combo in the ordinary way and reports it,
// unless a kill refills the meter first.
void ComboManager::CancelCombo() {
    _currComboDeductValue = 0.0f;
}

Engine::Coroutine ComboManager::IeComboTracking() {
    // elapsed counts from the combo's first kill; later kills refill but never reset it.
    float elapsed = 0.0f;
    while (_currComboDeductValue > 0.0f) {
        co_await Engine::WaitForFixedUpdate{};
        float dt = Engine::Time::fixedDeltaTime();
        elapsed += dt;
        // The drain speeds up with whole seconds and with kills. At 2.4 seconds and 3 kills the
        // rate is initComboDeductRate plus 2 + 3 = 5 times the increment.
        _currComboDeductValue -=
            dt * (initComboDeductRate + comboDeductRateIncrement * std::floor(elapsed) +
                  comboDeductRateIncrement * _currComboCounter);
        if (_comboBarAssigned && initComboDeductValue > 0.0f)
            comboBar->SetFillBar(_currComboDeductValue / initComboDeductValue);
    }
    if (_comboBarAssigned) comboBar->OnComboEnded();
    // The count is saved and the state cleared before the owner is told, so a kill registered
    // during that call starts a new combo.
    uint8_t finished = _currComboCounter;
    _currComboCounter = 0;
    _trackingHandle = {};
    if (_playerBehaviour) _playerBehaviour->OnPlayerComboEnded(finished, _isLocalPlayer);
}

}  // namespace Corvane::Gameplay
