#pragma once
// A board with the play rules and shooting on the real frame loop and the virtual clock: four
// lanes at x = -3, -1, 1, 3, eight patterns, ghosts placed by hand and held still, both
// shooters and a pool of ordinary bullets, built by the match builder without the set-up, the
// drawing area, the bot or the power-ups. The match is marked ongoing as a bot match.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/GhostObjectPool.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/play/ComboManager.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/shooting/Bullet.h"
#include "game/match/shooting/BulletPool.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/match/shooting/PlayerCharacter.h"
#include "tests/game/match/HandDrivenMatch.h"

namespace ShootingTest {

using namespace Corvane::Gameplay;
using Corvane::Core::PowerUpActivationType;
using Corvane::Core::WeaponType;
using Corvane::Gameplay::Scene::GameScene;
using Corvane::Gameplay::Units::Ghost;

class ShootingRig : public MatchRigs::HandDrivenRig {
  protected:
    void SetUp() override {
        GameScene::B = true;
        Engine::EngineRandom::InitState(99);
        auto table = std::make_shared<Scriptable::WeaponDataScriptable>();
        auto entry = [&](WeaponType type, PowerUpActivationType activation) {
            Scriptable::WeaponParam p;
            p.weaponType = type;
            p.powerUpActivationType = activation;
            table->weaponParams.push_back(p);
        };
        entry(WeaponType::QuantumFreeze, PowerUpActivationType::InstantActivate);
        entry(WeaponType::LaserBeam, PowerUpActivationType::TargetBasedAim);
        entry(WeaponType::EctoBlast, PowerUpActivationType::TargetBasedBullet);
        BuildMatch(table, 6, 3, false);
        Steps(2);
        scene->SetGameOngoing(true);
        links->players->PlayersDataSetup(WeaponType::Default, WeaponType::Default, 1, 1);
    }
    void TearDown() override { GameScene::B = false; }

    // A ghost at y on a lane, held still.
    Ghost* Place(int lane, bool isLocal, float y) {
        Ghost* ghost = spawner->ghostObjectPools[0]->GetObjectComponent();
        float x = lanes->GetLaneTransform(lane)->position().x;
        ghost->transform().SetPosition(Engine::Vector3(x, y, 0.0f));
        ghost->InitGhost(*spawner->ghostData, lane, isLocal ? -20 : 20, 0.0f, isLocal);
        lanes->AddGhostOntoLane(ghost, lane, isLocal);
        ghost->AddMovementEffect({Engine::Time::WallClockTicks(), 1000.0f, 0.0f});
        return ghost;
    }

    // One shot by an ordinary bullet at a fresh ghost on the lane.
    void KillOnLane(int lane, bool isLocal) {
        Place(lane, isLocal, isLocal ? -10.0f : 10.0f);
        shooting->PlayerShootAtGhostBehaviour(isLocal, lane);
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame(0.02);
    }

    int SentShots() const { return links->LocalSender().CountSent("OpponentAttackGhostRPC"); }
};

}  // namespace ShootingTest
