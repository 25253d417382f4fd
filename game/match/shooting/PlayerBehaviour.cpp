/*
 * Turns drawn patterns and network messages into shots, and impacts into kills, combos and
 * statistics. Both sides meet in PlayerShootAtGhostBehaviour, which either fires an ordinary
 * bullet through the side's PlayerCharacter or starts its charged power-up. The character later
 * reports the impact back through KillGhost or OnKillFailed. Statistics and power-up countdowns
 * are held per side, while the two deactivation callbacks are shared by both. Init has to run
 * before Awake, which gives the linked characters their pointer back to this object.
 */
#include "game/match/shooting/PlayerBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/LaneManager.h"
#include "game/match/board/SceneSiblings.h"
#include "game/match/play/ComboManager.h"
#include "game/match/shooting/Bullet.h"
#include "game/match/shooting/BulletPool.h"
#include "game/match/shooting/PlayerCharacter.h"

namespace Corvane::Gameplay {

namespace {
constexpr int DefaultKillsNeeded = 100;
}

PlayerBehaviour::PlayerBehaviour() {
    networkTime = &LocalNetworkTime::Default();
}

void PlayerBehaviour::Init(const ShootingLinks& links) {
    // Replaces every link at once, including those left null in the argument, so the clock set by
    // the constructor may be lost and has to be put back afterwards.
    static_cast<ShootingLinks&>(*this) = links;
    if (!networkTime) networkTime = &LocalNetworkTime::Default();
}

void PlayerBehaviour::Awake() {
    // Lanes handed in through Init win over the scene search.
    if (!laneManager) laneManager = FindSceneSibling<LaneManager>(*this);
    if (localPlayerCharacter) localPlayerCharacter->SetPlayerBehaviour(this);
    if (opponentPlayerCharacter) opponentPlayerCharacter->SetPlayerBehaviour(this);
}

void PlayerBehaviour::Start() {
    StartCoroutine(IeCollectPoolsNextFrame());
}

Engine::Coroutine PlayerBehaviour::IeCollectPoolsNextFrame() {
    // The pools build their copies in their own Start; read them once that has happened.
    co_await Engine::NextFrame{};
    // A shot during the waiting frame may already have built the map through GetBullet.
    if (!_poolsCollected) CollectBulletPools();
}

void PlayerBehaviour::CollectBulletPools() {
    // Set even when there is no pool root, so GetBullet does not search again for each shot;
    // calling this method directly still rebuilds the map. If two pools represent the same weapon,
    // the first one found is kept.
    _poolsCollected = true;
    _bulletPoolsDictionary.clear();
    if (!bulletPoolsTransform) return;
    for (BulletPool* pool :
         bulletPoolsTransform->gameObject().GetComponentsInChildren<BulletPool>(true))
        _bulletPoolsDictionary.try_emplace(pool->representedPowerUp, pool);
}

bool PlayerBehaviour::InRoomAndOngoing() const {
    bool inRoom = isInRoom ? isInRoom() : true;
    return inRoom && session && session->GameOngoing();
}

void PlayerBehaviour::OnTargetLanePatternDrawn(const std::string& patternString) {
    if (!InRoomAndOngoing() || !laneManager) return;
    // The lanes are chosen before the first shot, because the loop below re-rolls patterns and a
    // lane that rolls into the drawn pattern must not fire for the same stroke.
    std::vector<int> lanesWithGhost;
    for (int lane : laneManager->GetLanesWithPattern(patternString))
        if (laneManager->HasGhostOnLane(lane, true)) lanesWithGhost.push_back(lane);
    if (lanesWithGhost.empty()) {
        ++_localStats.misses;
        CancelLocalPlayerCombo();
        return;
    }
    for (int lane : lanesWithGhost) {
        // The lane is sent in this side's own numbering; the receiver mirrors it in
        // OpponentAttackGhostRPC.
        if (messageSender)
            messageSender->Send({"OpponentAttackGhostRPC", {static_cast<int32_t>(lane)}},
                                MessageTarget::Others);
        PlayerShootAtGhostBehaviour(true, lane, 0.0f);
        OnShootGhost.Invoke(true, lane);
        // With randomization off the lane keeps its pattern, and the callback runs once for each
        // lane fired on.
        if (DisableLanePatternRandomization) {
            if (OnRandomizerDeactivateAction) OnRandomizerDeactivateAction();
        } else {
            laneManager->RandomizeSpecificLanePattern(lane);
            laneManager->AddPatternToRandomization(patternString);
        }
    }
}

void PlayerBehaviour::PlayerShootAtGhostBehaviour(bool isLocalPlayer, int laneIndex,
                                                  float lagOffset) {
    // A replayed shot may find its lane already empty; it then ends here without using a bullet or
    // counting as a shot.
    if (!laneManager || !laneManager->HasGhostOnLane(laneIndex, isLocalPlayer)) return;
    Units::Ghost* target = laneManager->GetGhostFromLane(laneIndex, isLocalPlayer);
    PlayerCharacter* shooter = CharacterOf(isLocalPlayer);
    if (!target || !shooter) return;

    if (shooter->PowerUpReady()) {
        // An InstantActivate power-up is started by the character when its charge fills up, not by
        // a shot, so it has no case here; reaching the default fires nothing.
        switch (shooter->PowerUpPowerUpActivationType()) {
            case Core::PowerUpActivationType::TargetBasedAim:
                Engine::Log::Info("Commence power up usage");
                CommencePowerUpUsageDirectional(isLocalPlayer, &target->PivotTransform(),
                                                lagOffset);
                return;
            case Core::PowerUpActivationType::TargetBasedBullet:
                Engine::Log::Info("Commence power up usage");
                CommencePowerUpUsageBulletBased(isLocalPlayer, target, lagOffset);
                return;
            default:
                Engine::Log::Error("Invalid power up activation flow");
                return;
        }
    }
    if (Bullet* bullet = GetBullet(Core::WeaponType::Default)) {
        // Counted only once a bullet was obtained, so a missing pool does not raise the number of
        // shots.
        ++(isLocalPlayer ? _localStats : _opponentStats).shots;
        shooter->ShootAtGhost(target, bullet, lagOffset);
    }
}

void PlayerBehaviour::OpponentAttackGhostRPC(int laneIndex, const MessageInfo& info) {
    // The local side has already fired this shot itself, so its own message must not be replayed
    // as the opponent's.
    if (info.hasSender && info.senderIsLocal) return;
    // A shot announced after the end of the match changes nothing.
    if (!session || !session->GameOngoing() || !laneManager) return;
    int lanes = laneManager->MaxLanes();
    if (laneIndex < 0 || laneIndex >= lanes) {
        Engine::Log::Warning("OpponentAttackGhostRPC: lane " + std::to_string(laneIndex) +
                             " is not on the board");
        return;
    }
    // Lag is in seconds. A stamp of 4294967.2 read at 0.1 gives about -4294967.1; adding the wrap
    // of 4294967.296 leaves roughly 0.2.
    double lag = networkTime ? networkTime->Time() - info.SentTimeSeconds() : 0.0;
    // The clock wraps every 2^32 ms; a stamp from just before the wrap is still recent.
    if (lag < -NetworkTimeWrapSeconds / 2) lag += NetworkTimeWrapSeconds;
    // A small negative lag means the clocks differ slightly; it becomes 0 and the bullet flies at
    // its normal speed.
    if (lag < 0.0) lag = 0.0;
    // The two players face each other, so lanes are mirrored: with four lanes, the sender's lane 0
    // is lane 3 here and lane 1 is lane 2.
    PlayerShootAtGhostBehaviour(false, lanes - 1 - laneIndex, static_cast<float>(lag));
}

void PlayerBehaviour::KillGhost(Units::Ghost* ghost, Core::WeaponType bulletWeaponType) {
    if (!ghost || !laneManager) return;
    // Read before the kill, so that the result is booked on the right side whatever the removal
    // does to the pooled ghost.
    bool side = ghost->IsLocalGhost;
    ComboManager* combo = ComboOf(side);
    if (laneManager->KillGhostFromLane(ghost)) {
        ++(side ? _localStats : _opponentStats).kills;
        // Kills made while a lasting power-up runs on this side count in the statistics but do not
        // build the combo.
        if (bulletWeaponType == Core::WeaponType::Default && !IsPowerUpActive(side) && combo)
            combo->ComboIncrement();
        return;
    }
    OnKillFailed(side);
}

void PlayerBehaviour::OnKillFailed(bool isLocalSide) {
    // Counted even after the match has ended; only cancelling the combo needs a match in progress.
    ++(isLocalSide ? _localStats : _opponentStats).failedKills;
    if (!InRoomAndOngoing()) return;
    if (ComboManager* combo = ComboOf(isLocalSide)) combo->CancelCombo();
}

void PlayerBehaviour::CancelLocalPlayerCombo() {
    if (!InRoomAndOngoing()) return;
    if (localPlayerComboManager) localPlayerComboManager->CancelCombo();
}

Bullet* PlayerBehaviour::GetBullet(Core::WeaponType weaponType) {
    // Covers a shot fired before IeCollectPoolsNextFrame has run.
    if (!_poolsCollected) CollectBulletPools();
    auto it = _bulletPoolsDictionary.find(weaponType);
    if (it == _bulletPoolsDictionary.end() || !it->second) {
        Engine::Log::Error("Bullet for " + Core::EnumName(weaponType) + " not found");
        return nullptr;
    }
    return it->second->GetObjectComponent();
}

void PlayerBehaviour::RegisterMessageHandlers(MatchMessageRouter& router) {
    _router = &router;
    // The router may keep the handler longer than this component lives, so the handler holds a Ref
    // and does nothing once the component is gone. It reads args[0] as an int32_t, which must
    // match what OnTargetLanePatternDrawn sends.
    Engine::Ref<PlayerBehaviour> self(this);
    router.Register("OpponentAttackGhostRPC", {MatchMessageRouter::ArgType<int32_t>()},
                    [self](const std::vector<MessageArg>& args, const MessageInfo& info) {
                        if (self) self->OpponentAttackGhostRPC(std::get<int32_t>(args[0]), info);
                    });
}

// --- Power-up hand-over -------------------------------------------------------------------
// Until the power-up framework is present, a charged power-up fires without an effect: the
// charge resets and an aimed or bullet-based shot still fires an ordinary bullet, so a
// charged side keeps shooting instead of stalling on a power-up that cannot start.

void PlayerBehaviour::CommencePowerUpUsage(bool isLocalPlayer, float lagOffset) {
    if (powerUpUsage) {
        powerUpUsage->CommencePowerUpUsage(isLocalPlayer, lagOffset);
        return;
    }
    if (PlayerCharacter* shooter = CharacterOf(isLocalPlayer)) shooter->ResetPowerUpKillCount();
}

void PlayerBehaviour::CommencePowerUpUsageDirectional(bool isLocalPlayer,
                                                      Engine::Transform* directionTarget,
                                                      float lagOffset) {
    if (powerUpUsage) {
        powerUpUsage->CommencePowerUpUsageDirectional(isLocalPlayer, directionTarget, lagOffset);
        return;
    }
    PlayerCharacter* shooter = CharacterOf(isLocalPlayer);
    if (!shooter) return;
    shooter->ResetPowerUpKillCount();
    // The target passed in is the ghost's pivot, so the ghost itself is looked up through its
    // parents. The charge is already spent by now, even if no ghost is found.
    Units::Ghost* ghost = directionTarget
                              ? directionTarget->gameObject().GetComponentInParent<Units::Ghost>()
                              : nullptr;
    if (!ghost) return;
    if (Bullet* bullet = GetBullet(Core::WeaponType::Default)) {
        ++(isLocalPlayer ? _localStats : _opponentStats).shots;
        shooter->ShootAtGhost(ghost, bullet, lagOffset);
    }
}

void PlayerBehaviour::CommencePowerUpUsageBulletBased(bool isLocalPlayer, Units::Ghost* targetGhost,
                                                      float lagOffset) {
    if (powerUpUsage) {
        powerUpUsage->CommencePowerUpUsageBulletBased(isLocalPlayer, targetGhost, lagOffset);
        return;
    }
    PlayerCharacter* shooter = CharacterOf(isLocalPlayer);
    // Without a target the method leaves before the reset, so the charge is kept for the next
    // shot.
    if (!shooter || !targetGhost) return;
    shooter->ResetPowerUpKillCount();
    if (Bullet* bullet = GetBullet(Core::WeaponType::Default)) {
        ++(isLocalPlayer ? _localStats : _opponentStats).shots;
        shooter->ShootAtGhost(targetGhost, bullet, lagOffset);
    }
}

void PlayerBehaviour::CommencePowerUpUsageInPlace(bool isLocalPlayer,
                                                  Engine::Vector2 spawnPosition) {
    // No ordinary bullet stands in here: the power-up bullet has already landed and its impact has
    // been reported.
    if (powerUpUsage) powerUpUsage->CommencePowerUpUsageInPlace(isLocalPlayer, spawnPosition);
}

void PlayerBehaviour::OnPowerUpActivated(bool isLocalPlayer, float duration) {
    // A handle already there is overwritten, not stopped: both countdowns run out on their own.
    Engine::CoroutineHandle handle = StartCoroutine(IePowerUpCountdown(isLocalPlayer, duration));
    // A duration of zero or less never waits, so the countdown may already be over. Storing its
    // handle then would leave the side active, because IsPowerUpActive only asks whether a handle
    // is there.
    if (handle.IsRunning())
        (isLocalPlayer ? _localPlayerPowerUpCoroutine : _opponentPowerUpCoroutine) = handle;
}

Engine::Coroutine PlayerBehaviour::IePowerUpCountdown(bool isLocalPlayer, float duration) {
    float remaining = duration;
    while (remaining > 0.0f) {
        co_await Engine::WaitForEndOfFrame{};
        remaining -= Engine::Time::deltaTime();
    }
    Engine::CoroutineHandle& handle =
        isLocalPlayer ? _localPlayerPowerUpCoroutine : _opponentPowerUpCoroutine;
    // Cleared before the callback, which therefore already sees this side as inactive.
    handle = {};
    // Moved out and emptied before the call, so a callback that sets a new OnPowerUpDeactivate
    // does not have it wiped afterwards.
    auto deactivate = std::move(OnPowerUpDeactivate);
    OnPowerUpDeactivate = nullptr;
    OnRandomizerDeactivateAction = nullptr;
    if (deactivate) deactivate();
}

bool PlayerBehaviour::IsPowerUpActive(bool isLocalPlayer) const {
    return (isLocalPlayer ? _localPlayerPowerUpCoroutine : _opponentPowerUpCoroutine).valid();
}

bool PlayerBehaviour::IsPowerUpActive(Core::WeaponType weaponType, bool isLocalPlayer) const {
    const PlayerCharacter* shooter = CharacterOf(isLocalPlayer);
    // The side keeps no record of which weapon started the countdown; the character's current
    // weapon is taken as the active one.
    return IsPowerUpActive(isLocalPlayer) && shooter && shooter->WeaponType() == weaponType;
}

void PlayerBehaviour::SetLocalPlayerPowerUpVFX(bool value) {
    if (localPlayerCharacter) localPlayerCharacter->SetActivePowerUpReadyObj(value);
}

int PlayerBehaviour::PowerUpKillsNeeded(Core::WeaponType weaponType) const {
    // The injected function comes first, then the weapon's weaponAffectVal from the game
    // configuration, and 100 when neither is available.
    if (powerUpKillsNeeded) return powerUpKillsNeeded(weaponType);
    const SDK::GameInfoManager* info = SDK::GameInfoManager::Instance();
    const Core::WeaponGameInfo* weapon = info ? info->GetWeaponInfo(weaponType) : nullptr;
    return weapon ? weapon->weaponAffectVal : DefaultKillsNeeded;
}

}  // namespace Corvane::Gameplay
