#pragma once
// The lane-rewriting power-up: for the configured seconds every lane of the activating
// player's own phone shows one and the same pattern, drawn afresh after each shot, so one
// drawing fires at every lane with a ghost; the note picture blinks faster as the time runs
// out. When the side's countdown ends every lane gets a fresh pattern again. On the other
// phone only the countdown runs.

#include <cstdint>
#include <string>
#include <vector>

#include "game/powerups/WeaponPowerUpEffect.h"
#include "game/recognition/PatternsInfo.h"

namespace Engine {
class SpriteRenderer;
}
namespace Corvane::Core {
class ParticleEffect;
}

namespace Corvane::Gameplay::PowerUps {

class SingleNoteEffect : public WeaponPowerUpEffect {
  public:
    Engine::SpriteRenderer* noteSpriteRenderer = nullptr;
    float fadeSpeed = 40.0f;
    Core::ParticleEffect* glowEffectPS = nullptr;
    float effectDuration = 0.0f;
    std::string patternCategoryName;
    std::vector<PatternRecognition::PatternsInfo> allPatternsInfos;

    void SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer, int weaponLevel,
                           float lagOffset) override;
    void ActivateBehaviour() override;
    void ForceSetAllLanePattern();
    void OnPowerUpDeactivate();
    void StartPatternSpriteBlink(float duration);

    float NoteAlpha() const;
    bool Blinking() const { return _blink.IsRunning(); }

  private:
    Engine::Coroutine IeBlinkTimer();
    Engine::Coroutine IeBlink(float rate);
    void SetNoteAlpha(float alpha);

    LaneManager* _laneManager = nullptr;
    Engine::CoroutineHandle _blink, _blinkTimer;
    uint32_t _activation = 0;  // which showing the shared callbacks belong to
};

}  // namespace Corvane::Gameplay::PowerUps
