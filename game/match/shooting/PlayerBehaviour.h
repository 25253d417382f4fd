#pragma once
// The shooting coordinator of a match. A pattern the local player drew fires at the nearest
// ghost of every lane showing it, tells the other phone which lanes it fired on and re-rolls
// those lanes; a miss cancels the local combo. The opponent's shots (from the other phone, or
// from the bot) come through the same single-lane shot, replayed faster to make up for the
// message's lag. Impacts kill ghosts, feed the side's combo and charge its power-up; charged
// power-ups are handed over to the power-up framework, which may keep a side "active".
// Kills feed the side's combo manager, whose finished combos go straight to the play rules'
// combo sender.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/match/board/INetworkTime.h"
#include "game/match/play/IMatchMessageSender.h"
#include "game/match/play/IMatchSession.h"
#include "game/match/play/MatchMessageRouter.h"
#include "game/match/scriptable/WeaponDataScriptable.h"
#include "game/match/shooting/IPowerUpUsage.h"

namespace Corvane::Gameplay::Units {
class Ghost;
}

namespace Corvane::Gameplay {

class Bullet;
class BulletPool;
class ComboManager;
class LaneManager;
class PlayerCharacter;

// What each side did during the match (results, headless reports, tests).
struct ShootingStats {
    int shots = 0;        // bullets fired
    int kills = 0;        // ghosts a bullet or beam removed
    int failedKills = 0;  // impacts on a ghost already gone
    int misses = 0;       // drawn strokes that hit nothing (local side only)
};

// What shooting works with, handed over once by the match builder before the first frame.
struct ShootingLinks {
    PlayerCharacter* localPlayerCharacter = nullptr;
    PlayerCharacter* opponentPlayerCharacter = nullptr;
    std::shared_ptr<const Scriptable::WeaponDataScriptable> weaponDataScriptable;
    Engine::Transform* bulletPoolsTransform = nullptr;
    ComboManager* localPlayerComboManager = nullptr;
    ComboManager* opponentPlayerComboManager = nullptr;
    // Sibling services; the lanes are found on the root when not handed in.
    LaneManager* laneManager = nullptr;
    IMatchSession* session = nullptr;
    IMatchMessageSender* messageSender = nullptr;
    INetworkTime* networkTime = nullptr;  // null: the local stand-in clock
    // Whether the client is in a room; unset counts as in one (a bot match plays alone).
    std::function<bool()> isInRoom;
    // Kills that charge a weapon's power-up; unset reads the game configuration.
    std::function<int(Core::WeaponType)> powerUpKillsNeeded;
};

// Its collaborators are the fields of the ShootingLinks base, handed over in one go.
class PlayerBehaviour : public Engine::Component, public ShootingLinks {
  public:
    PlayerBehaviour();
    void Init(const ShootingLinks& links);

    IPowerUpUsage* powerUpUsage = nullptr;  // the power-up framework, when present

    bool DisableLanePatternRandomization = false;
    std::function<void()> OnPowerUpDeactivate;
    std::function<void()> OnRandomizerDeactivateAction;
    Engine::Event<bool, int> OnShootGhost;  // (isLocalPlayer, laneIndex), after each local shot

    void Awake() override;
    void Start() override;

    // --- Shooting ---
    void OnTargetLanePatternDrawn(const std::string& patternString);
    void PlayerShootAtGhostBehaviour(bool isLocalPlayer, int laneIndex, float lagOffset = 0.0f);
    void OpponentAttackGhostRPC(int laneIndex, const MessageInfo& info);
    void KillGhost(Units::Ghost* ghost,
                   Core::WeaponType bulletWeaponType = Core::WeaponType::Default);
    void CancelLocalPlayerCombo();
    // An impact whose ghost had already left the board (or whose object now serves another).
    void OnKillFailed(bool isLocalSide);
    Bullet* GetBullet(Core::WeaponType weaponType);
    void RegisterMessageHandlers(MatchMessageRouter& router);
    // Builds the pool map now (Start does it one frame after creation).
    void CollectBulletPools();

    // --- Power-up hand-over ---
    void CommencePowerUpUsage(bool isLocalPlayer, float lagOffset = 0.0f);
    void CommencePowerUpUsageDirectional(bool isLocalPlayer, Engine::Transform* directionTarget,
                                         float lagOffset = 0.0f);
    void CommencePowerUpUsageBulletBased(bool isLocalPlayer, Units::Ghost* targetGhost,
                                         float lagOffset = 0.0f);
    void CommencePowerUpUsageInPlace(bool isLocalPlayer, Engine::Vector2 spawnPosition);
    // A lasting power-up keeps its side active for duration seconds.
    void OnPowerUpActivated(bool isLocalPlayer, float duration);
    bool IsPowerUpActive(bool isLocalPlayer) const;
    bool IsPowerUpActive(Core::WeaponType weaponType, bool isLocalPlayer) const;
    void SetOnPowerUpDeactive(std::function<void()> action) {
        OnPowerUpDeactivate = std::move(action);
    }
    void SetOnRandomizerDeactiveAction(std::function<void()> action) {
        OnRandomizerDeactivateAction = std::move(action);
    }
    void SetLocalPlayerPowerUpVFX(bool value);
    int PowerUpKillsNeeded(Core::WeaponType weaponType) const;

    PlayerCharacter* CharacterOf(bool isLocalPlayer) const {
        return isLocalPlayer ? localPlayerCharacter : opponentPlayerCharacter;
    }
    ComboManager* ComboOf(bool isLocalPlayer) const {
        return isLocalPlayer ? localPlayerComboManager : opponentPlayerComboManager;
    }
    const ShootingStats& Stats(bool isLocalPlayer) const {
        return isLocalPlayer ? _localStats : _opponentStats;
    }

  private:
    bool InRoomAndOngoing() const;
    Engine::Coroutine IeCollectPoolsNextFrame();
    Engine::Coroutine IePowerUpCountdown(bool isLocalPlayer, float duration);

    std::map<Core::WeaponType, BulletPool*> _bulletPoolsDictionary;
    bool _poolsCollected = false;
    Engine::CoroutineHandle _localPlayerPowerUpCoroutine, _opponentPowerUpCoroutine;
    ShootingStats _localStats, _opponentStats;
    MatchMessageRouter* _router = nullptr;
};

}  // namespace Corvane::Gameplay
