#pragma once
// A board on the real frame loop and the virtual clock: the "GameScene" builder's objects with
// round test numbers (speed 2, catch-up 10, barrier at 20, lanes at x = -3, -1, 1, 3) and a
// catalogue of eight patterns. Matches are started by hand unless a test asks otherwise.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineRandom.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/match/board/BoardData.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GameSceneBuilder.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/GhostObjectPool.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/board/SpawningLane.h"

namespace BoardTest {

using namespace Corvane::Gameplay;
using Corvane::Gameplay::Scene::GameScene;
using Corvane::Gameplay::Units::Ghost;
using Corvane::Gameplay::Units::GhostType;

inline LanePatternCatalogue TestCatalogue(int count = 8, bool weighted = false) {
    LanePatternCatalogue catalogue;
    for (int i = 0; i < count; ++i) {
        PatternRecognition::PatternsInfo info;
        info.patternCategoryName = "P" + std::to_string(i);
        info.patternSprite = "sprites/patterns/P" + std::to_string(i) + ".svg";
        catalogue.allPatternsInfos.push_back(info);
    }
    catalogue.turnOnPatternWeightage = weighted;
    return catalogue;
}

inline BoardData TestBoardData() {
    BoardData data;
    data.ghostData.ghostOverallSpeed = 2.0f;
    data.ghostData.ghostLaggedSpeed = 10.0f;
    data.ghostData.ghostsParams = {
        {GhostType::Normal, 1.0f}, {GhostType::Fast, 2.0f}, {GhostType::Slow, 0.5f}};
    data.ghostSpawn.spawnWaves = {{2.0f, 1, 1}};
    data.spawner.spawnIntervalDelay = 0.5f;
    data.spawner.targetAbsPosition = 20;
    data.spawner.ghostOffsetAbsX = 0.2f;
    data.lanePortals = {{-3.0f, 0.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, {3.0f, 0.0f}};
    return data;
}

class BoardFixture : public ::testing::Test {
  protected:
    void SetUp() override { GameScene::B = false; }
    void TearDown() override { GameScene::B = false; }

    // Builds the board and runs one frame so every component has started.
    void Build(BoardData data = TestBoardData(), LanePatternCatalogue catalogue = TestCatalogue(),
               bool startLocally = false) {
        Engine::EngineRandom::InitState(1234);
        GameSceneOptions options;
        options.patternCatalogue = [catalogue] { return catalogue; };
        options.networkTime = &clock;
        options.startLocally = startLocally;
        options.ghostsPerPool = 4;
        root = GameSceneBuilder::Build(options, data);
        scene = root->GetComponent<GameScene>();
        lanes = root->GetComponent<LaneManager>();
        spawner = root->GetComponent<GhostSpawner>();
        rt.RunFrame(0.02);
    }

    // A ghost placed by hand at y on a lane, walking from there.
    Ghost* Place(int lane, bool local, float y, float lag = 0.0f,
                 GhostType type = GhostType::Normal) {
        GhostObjectPool* pool = spawner->ghostObjectPools[static_cast<size_t>(type)];
        Ghost* ghost = pool->GetObjectComponent();
        float x = lanes->GetLaneTransform(lane)->position().x;
        ghost->transform().SetPosition(Engine::Vector3(x, y, 0.0f));
        ghost->SetGhostType(type);
        ghost->InitGhost(*spawner->ghostData, lane, local ? -20 : 20, lag, local);
        lanes->AddGhostOntoLane(ghost, lane, local);
        return ghost;
    }

    // Holds a ghost where it is for a long while.
    static void Freeze(Ghost* ghost, float seconds = 1000.0f) {
        ghost->AddMovementEffect({Engine::Time::WallClockTicks(), seconds, 0.0f});
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame(0.02);
    }

    Engine::Runtime rt;
    LocalNetworkTime clock{100.0};
    Engine::GameObject* root = nullptr;
    GameScene* scene = nullptr;
    LaneManager* lanes = nullptr;
    GhostSpawner* spawner = nullptr;
};

}  // namespace BoardTest
