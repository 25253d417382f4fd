/*
 * Puts one randomly picked pattern on all lanes for a set time and blinks its picture. Activation
 * hands two callbacks to the player behaviour, one to draw a new pattern and one to end the
 * showing, and starts a timer coroutine that keeps launching blinks. The activation number ties
 * callbacks to their own showing, since the object is pooled and used again.
 */
#include "game/powerups/SingleNoteEffect.h"

#include <algorithm>

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/match/board/LaneManager.h"
#include "game/match/shooting/PlayerBehaviour.h"

namespace Corvane::Gameplay::PowerUps {

void SingleNoteEffect::SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer,
                                         int weaponLevel, float lagOffset) {
    WeaponPowerUpEffect::SetupDependencies(behaviour, isLocalPlayer, weaponLevel, lagOffset);
    _laneManager = Lanes();
    if (NoteAlpha() != 0.0f) SetNoteAlpha(0.0f);
}

float SingleNoteEffect::NoteAlpha() const {
    return noteSpriteRenderer ? noteSpriteRenderer->color.a : 0.0f;
}

void SingleNoteEffect::SetNoteAlpha(float alpha) {
    if (noteSpriteRenderer) noteSpriteRenderer->color.a = alpha;
}

void SingleNoteEffect::ActivateBehaviour() {
    allPatternsInfos = _laneManager ? _laneManager->patternCatalogue.allPatternsInfos
                                    : std::vector<PatternRecognition::PatternsInfo>{};
    float duration = EffectValue(Core::WeaponType::SingleNote, CurrentLevel);
    effectDuration = duration;
    // The life sequence reads this delay only after ActivateBehaviour returns, so setting it here
    // keeps the object showing for the full duration, on the opponent's side too.
    preDisablingCheckDelay = duration;
    if (!playerBehaviour) return;
    playerBehaviour->OnPowerUpActivated(IsLocalPlayer, duration);
    if (!IsLocalPlayer) return;

    playerBehaviour->DisableLanePatternRandomization = true;
    uint32_t activation = ++_activation;
    Engine::Ref<SingleNoteEffect> self(this);
    // If this showing is number 5, ending it raises the count to 6. A callback that still holds 5
    // then does nothing, even when the object is already in use again.
    playerBehaviour->SetOnPowerUpDeactive([self, activation] {
        if (self && self->_activation == activation) self->OnPowerUpDeactivate();
    });
    playerBehaviour->SetOnRandomizerDeactiveAction([self, activation] {
        if (self && self->_activation == activation) self->ForceSetAllLanePattern();
    });
    ForceSetAllLanePattern();
    StopCoroutine(_blinkTimer);
    _blinkTimer = StartCoroutine(IeBlinkTimer());
    PlaySound(Core::WeaponType::SingleNote);
}

void SingleNoteEffect::ForceSetAllLanePattern() {
    if (allPatternsInfos.empty()) {
        Engine::Log::Error("Empty patterns info. Unable to run single note behaviour");
        return;
    }
    // The pick relies on the integer Range leaving out its upper bound: 5 patterns give indexes 0
    // to 4.
    const auto& pick = allPatternsInfos[static_cast<size_t>(
        Engine::EngineRandom::Range(0, static_cast<int>(allPatternsInfos.size())))];
    if (noteSpriteRenderer) noteSpriteRenderer->sprite = pick.patternSprite;
    patternCategoryName = pick.patternCategoryName;
    if (_laneManager) _laneManager->ForceSetLanePattern(patternCategoryName, -1);
}

void SingleNoteEffect::OnPowerUpDeactivate() {
    ++_activation;  // later shots and countdowns no longer reach this showing
    if (playerBehaviour) playerBehaviour->DisableLanePatternRandomization = false;
    if (_laneManager) _laneManager->RandomizedAllLanePattern();
    StopCoroutine(_blinkTimer);
    StopCoroutine(_blink);
    SetNoteAlpha(0.0f);
    // The life sequence waits for the same duration and may have hidden the object first.
    if (gameObject().activeSelf()) OnLifeSpanEnds();
}

Engine::Coroutine SingleNoteEffect::IeBlinkTimer() {
    float remaining = effectDuration;
    while (remaining > 0.0f) {
        co_await Engine::WaitForEndOfFrame{};
        // This is called every frame but ignored while a blink runs, so fades follow one another.
        // The rate is fadeSpeed over the time left: with 40, it is 4 per second at 10 s and 20 per
        // second at 2 s.
        StartPatternSpriteBlink(remaining);
        remaining -= Engine::Time::deltaTime();
    }
}

void SingleNoteEffect::StartPatternSpriteBlink(float duration) {
    if (_blink.IsRunning() || duration <= 0.0f) return;
    _blink = StartCoroutine(IeBlink(fadeSpeed / duration));
}

Engine::Coroutine SingleNoteEffect::IeBlink(float rate) {
    if (NoteAlpha() < 1.0f) {
        // The fade-in slows as it goes; one that can no longer reach full ends where it is.
        while (NoteAlpha() < 1.0f && rate > 0.0f) {
            co_await Engine::NextFrame{};
            float dt = Engine::Time::deltaTime();
            SetNoteAlpha(std::min(1.0f, NoteAlpha() + dt * rate));
            rate -= dt;
        }
    } else {
        while (NoteAlpha() > 0.0f) {
            co_await Engine::NextFrame{};
            SetNoteAlpha(std::max(0.0f, NoteAlpha() - rate * Engine::Time::deltaTime()));
        }
    }
}

}  // namespace Corvane::Gameplay::PowerUps
