#pragma once
// A board with the play rules, shooting and the power-ups on the real frame loop and the
// virtual clock, built by the match builder without the set-up, the drawing area or the bot: four
// lanes at x = -3, -1, 1, 3, eight patterns, ghosts placed by hand, both shooters, the authored
// weapon table and configuration (stats can be overridden per test), and five kills to charge a
// power-up. The match is marked ongoing as a bot match.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/GhostObjectPool.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/board/SpawningLane.h"
#include "game/match/play/ComboManager.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/shooting/Bullet.h"
#include "game/match/shooting/BulletPool.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/match/shooting/PlayerCharacter.h"
#include "game/powerups/EffectsManager.h"
#include "game/powerups/PowerUpsBuilder.h"
#include "tests/game/match/HandDrivenMatch.h"

namespace PowerUpsTest {

using namespace Corvane::Gameplay;
using namespace Corvane::Gameplay::PowerUps;
using Corvane::Core::PowerUpActivationType;
using Corvane::Core::WeaponType;
using Corvane::Gameplay::Scene::GameScene;
using Corvane::Gameplay::Units::Ghost;

class PowerUpRig : public MatchRigs::HandDrivenRig {
  protected:
    static constexpr int KillsNeeded = 5;

    void SetUp() override {
        GameScene::B = true;
        Engine::EngineRandom::InitState(7);
        auto* info = Corvane::SDK::GameInfoManager::Instance();
        info->InitGameInfo();
        ASSERT_TRUE(info->gameConfig.has_value());

        std::string error;
        auto table = Scriptable::WeaponDataScriptable::LoadDefault(&error);
        ASSERT_TRUE(table.has_value()) << error;
        BuildMatch(std::make_shared<Scriptable::WeaponDataScriptable>(*table), 8, KillsNeeded,
                   true);
        Steps(2);
        scene->SetGameOngoing(true);
        Equip(WeaponType::Default, 1, WeaponType::Default, 1);
    }
    void TearDown() override { GameScene::B = false; }

    void Equip(WeaponType localWeapon, int localLevel,
               WeaponType opponentWeapon = WeaponType::Default, int opponentLevel = 1) {
        links->players->PlayersDataSetup(localWeapon, opponentWeapon, localLevel, opponentLevel);
    }

    // Overrides the configured stat of a weapon at a level.
    void SetStat(WeaponType type, int level, float value) {
        auto& config = *Corvane::SDK::GameInfoManager::Instance()->gameConfig;
        for (auto& weapon : config.allWeaponDataInfo)
            if (weapon.weaponType == type) {
                if (static_cast<int>(weapon.levelsEffectStat.size()) < level)
                    weapon.levelsEffectStat.resize(static_cast<size_t>(level), 0.0f);
                weapon.levelsEffectStat[static_cast<size_t>(level - 1)] = value;
            }
    }

    // A ghost at y on a lane (x offset from the lane's centre); held still unless walking.
    Ghost* Place(int lane, bool isLocal, float y, bool walking = false, float dx = 0.0f) {
        Ghost* ghost = spawner->ghostObjectPools[0]->GetObjectComponent();
        float x = lanes->GetLaneTransform(lane)->position().x + dx;
        ghost->transform().SetPosition(Engine::Vector3(x, y, 0.0f));
        ghost->SetupDependencies(effects);
        ghost->InitGhost(*spawner->ghostData, lane, isLocal ? -20 : 20, 0.0f, isLocal);
        lanes->AddGhostOntoLane(ghost, lane, isLocal);
        if (!walking) ghost->AddMovementEffect({Engine::Time::WallClockTicks(), 1000.0f, 0.0f});
        return ghost;
    }

    // Ordinary kills on a lane, each bullet landing before the next shot.
    void Kill(int count, bool isLocal, int lane = 0) {
        for (int i = 0; i < count; ++i) {
            Place(lane, isLocal, isLocal ? -12.0f : 12.0f);
            shooting->PlayerShootAtGhostBehaviour(isLocal, lane);
            Steps(40);
        }
    }

    int Ghosts(bool isLocal) const { return effects->GhostsOnBoard(isLocal); }
    PlayerCharacter* Shooter(bool isLocal) const { return isLocal ? local : opponent; }

    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame(0.02);
    }
    void Seconds(double s) { Steps(static_cast<int>(s / 0.02 + 0.5)); }
};

}  // namespace PowerUpsTest
