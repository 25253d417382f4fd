#pragma once
// The rig the shooting and power-up tests drive a match with by hand: its own stored settings,
// runtime and clock, and a match of four lanes at x = -3, -1, 1, 3, eight patterns and one
// ordinary ghost type, built by the match builder without the set-up, the drawing area or the
// bot. The built pieces are named by reference.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/assembly/MatchBuilder.h"
#include "game/match/assembly/MatchTables.h"
#include "game/match/board/INetworkTime.h"

namespace MatchRigs {

class HandDrivenRig : public ::testing::Test {
  protected:
    void BuildMatch(
        std::shared_ptr<const Corvane::Gameplay::Scriptable::WeaponDataScriptable> weapons,
        int ghostsPerPool, int killsNeeded, bool powerUps) {
        using namespace Corvane::Gameplay;
        tables.board.ghostData.ghostsParams = {{Units::GhostType::Normal, 1.0f}};
        tables.board.lanePortals = {{-3.0f, 0.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, {3.0f, 0.0f}};
        for (int i = 0; i < 8; ++i)
            tables.patterns.push_back({"P" + std::to_string(i), "", 0.0f, 1.0f});
        tables.weapons = std::move(weapons);
        MatchContext context;
        context.tables = &tables;
        context.networkTime = &clock;
        context.ghostsPerPool = ghostsPerPool;
        context.bulletsPerPool = 4;
        context.powerUpKillsNeeded = [killsNeeded](Corvane::Core::WeaponType) {
            return killsNeeded;
        };
        context.options.autoplay = false;
        context.pieces = {MatchStart::ByHand, false, false, powerUps};
        m = MatchBuilder::Build(context);
    }

    Engine::TemporarySettings settings;
    Engine::Runtime rt;
    Corvane::Gameplay::LocalNetworkTime clock{500.0};
    Corvane::Gameplay::MatchTables tables;
    Corvane::Gameplay::MatchScene m;
    Engine::GameObject*& root = m.root;
    Corvane::Gameplay::MatchPlayLinks*& links = m.play;
    Corvane::Gameplay::LaneManager*& lanes = m.lanes;
    Corvane::Gameplay::GhostSpawner*& spawner = m.spawner;
    Corvane::Gameplay::Scene::GameScene*& scene = m.gameScene;
    Corvane::Gameplay::PlayerCharacter*& local = m.localCharacter;
    Corvane::Gameplay::PlayerCharacter*& opponent = m.opponentCharacter;
    Corvane::Gameplay::PlayerBehaviour*& shooting = m.shooting;
    Corvane::Gameplay::PowerUps::EffectsManager*& effects = m.effects;
};

}  // namespace MatchRigs
