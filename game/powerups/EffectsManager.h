#pragma once
// The match's store of power-up effects. It collects the effect pools under its pool parent
// once (the first pool of a weapon wins), hands out effect objects, unit visuals and the
// ghost-death visual, plays the effects' sounds through the audio device, and keeps per side
// how many power-ups started and how many ghosts they removed. Ghosts reach it through the
// board's effects interface.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/SharedTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "game/match/board/IGhostEffects.h"

namespace Corvane::Gameplay {
class GhostSpawner;
class LaneManager;
class PlayerBehaviour;
}  // namespace Corvane::Gameplay

namespace Corvane::Gameplay::PowerUps {

class GhostDestroyEffectPool;
class PowerUpUnitEffect;
class PowerUpUnitEffectPool;
class TemporaryEffect;
class WeaponPowerUpEffect;
class WeaponPowerUpEffectPool;

// What one side's power-ups did during a match.
struct PowerUpStats {
    int started = 0;        // effect objects started (a power-up bullet counts where it hit)
    int ghostsRemoved = 0;  // ghosts the effects killed outright
};

class EffectsManager : public Engine::Component, public Units::IGhostEffects {
  public:
    Engine::Transform* mainPoolTransform = nullptr;
    GhostDestroyEffectPool* ghostDestroyEffectPool = nullptr;

    // Siblings, found on the scene's root when not handed in.
    LaneManager* laneManager = nullptr;
    GhostSpawner* ghostSpawner = nullptr;
    PlayerBehaviour* playerBehaviour = nullptr;

    // Where sounds go; unset, they play on the current audio device.
    std::function<void(std::string_view sfx)> playSfx;

    ~EffectsManager() override;
    void Awake() override;
    void Start() override;
    // Builds the pool maps now (Start does it).
    void CollectPools();

    bool HasPowerUpActivationEffect(Core::WeaponType weaponType);
    WeaponPowerUpEffect* GetPowerUpActivationEffectObject(Core::WeaponType weaponType);
    bool HasUnitEffect(Core::WeaponType weaponType);
    PowerUpUnitEffect* GetUnitEffectObject(Core::WeaponType weaponType);
    TemporaryEffect* GetGhostOnDestroyEffect();

    // --- What ghosts need ---
    void ShowGhostOnDestroyEffect(Engine::Vector3 position) override;
    Units::IPowerUpUnitEffect* ActivateUnitEffect(Core::WeaponType weaponType,
                                                  Engine::Vector3 position, float effectDuration,
                                                  Units::Ghost& ghost) override;
    void PlaySfx(std::string_view sfxName) override;

    // --- Match figures ---
    const PowerUpStats& Stats(bool isLocalPlayer) const {
        return isLocalPlayer ? _localStats : _opponentStats;
    }
    void CountStarted(bool isLocalPlayer) {
        ++(isLocalPlayer ? _localStats : _opponentStats).started;
    }
    void CountRemoved(bool isLocalPlayer, int ghosts) {
        (isLocalPlayer ? _localStats : _opponentStats).ghostsRemoved += ghosts;
    }
    // Ghosts of one side on the board, targeted ones included.
    int GhostsOnBoard(bool isLocalSide) const;
    // How often each sound was asked for (presentation checks, tests).
    int SoundCount(std::string_view sfx) const;

  private:
    std::map<Core::WeaponType, WeaponPowerUpEffectPool*> _powerUpEffectPools;
    std::map<Core::WeaponType, PowerUpUnitEffectPool*> _unitEffectPools;
    bool _poolsCollected = false;
    PowerUpStats _localStats, _opponentStats;
    std::map<std::string, int, std::less<>> _soundCounts;
    std::map<std::string, std::shared_ptr<Engine::AudioClip>, std::less<>> _clips;
    std::vector<std::unique_ptr<Engine::AudioSource>> _sources;
};

}  // namespace Corvane::Gameplay::PowerUps
