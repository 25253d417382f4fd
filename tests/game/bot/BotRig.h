#pragma once
// The bot on the frame loop with a virtual clock, in front of a fake board and shooter: lanes
// hold ghosts as bare progress values, every shot is written down with its time, and each of
// the bot's decisions is kept. Stored settings live in a temporary folder.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/bot/BotBehaviour.h"
#include "game/bot/FakeAiLearnStore.h"

namespace BotTest {

using namespace Corvane::Gameplay;
using Corvane::Core::WeaponType;

struct FakeLanes final : IBotLanes {
    std::vector<std::vector<float>> ghosts = std::vector<std::vector<float>>(4);  // opponent side
    int MaxLanes() const override { return static_cast<int>(ghosts.size()); }
    int TotalNumberOfGhosts(bool local) const override {
        if (local) return 0;
        int n = 0;
        for (const auto& lane : ghosts)
            n += static_cast<int>(lane.size());
        return n;
    }
    bool HasGhostOnLane(int lane, bool local) const override {
        return !local && !ghosts[static_cast<size_t>(lane)].empty();
    }
    float LeadingGhostProgress(int lane, bool local) const override {
        if (local || ghosts[static_cast<size_t>(lane)].empty()) return -1.0f;
        float best = -1.0f;
        for (float p : ghosts[static_cast<size_t>(lane)])
            best = std::max(best, p);
        return best;
    }
};

struct Shot {
    int lane;
    double time;
};

struct FakeShooter final : IBotShooter {
    std::vector<Shot> shots;
    Corvane::Core::WeaponType weapon = Corvane::Core::WeaponType::Default;
    bool powerUpActive = false;
    bool localShots = false;  // any shot for the local side
    void PlayerShootAtGhostBehaviour(bool isLocal, int lane, float) override {
        if (isLocal) localShots = true;
        shots.push_back({lane, Engine::Time::timeAsDouble()});
    }
    Corvane::Core::WeaponType WeaponType(bool) const override { return weapon; }
    bool IsPowerUpActive(bool) const override { return powerUpActive; }
};

struct FakeSession final : IMatchSession {
    bool ongoing = true, bot = true;
    bool GameOngoing() const override { return ongoing; }
    void SetGameOngoing(bool o) override { ongoing = o; }
    bool OpponentDc() const override { return false; }
    void SetOpponentDc(bool) override {}
    bool IsBotMatch() const override { return bot; }
    void DeactivateAllGhosts(bool) override {}
};

class BotRig : public ::testing::Test {
  protected:
    void SetUp() override { Engine::EngineRandom::InitState(1234); }

    // Makes the bot; its loop sets up one frame later.
    BotBehaviour* MakeBot(float missRate = 0.0f) {
        auto* object = Engine::GameObject::Create("Bot");
        bot = object->AddComponent<BotBehaviour>();
        bot->minReactionTime = 0.8f;
        bot->maxReactionTime = 1.6f;
        bot->laneManager = &lanes;
        bot->playerBehaviour = &shooter;
        bot->gameScene = &session;
        bot->configuredMissRate = [missRate] { return missRate; };
        bot->OnDecision = [this](const BotDecision& d) { decisions.push_back(d); };
        rt.RunFrame(0.02);
        rt.RunFrame(0.02);
        return bot;
    }

    // Runs until the bot has taken n decisions (or a long time has passed).
    void RunDecisions(size_t n, double dt = 0.05) {
        rt.RunWhile([&] { return decisions.size() < n; }, 100000.0, dt);
    }

    static void StoreLearning(const ReactionSequences& sequences) {
        Engine::PlayerPrefs::SetString(FakeAiLearnStore::Key, FakeAiLearnStore::Format(sequences));
    }

    Engine::TemporarySettings settings;
    FakeLanes lanes;
    FakeShooter shooter;
    FakeSession session;
    Engine::Runtime rt;  // after the fakes, so it ends (and the bot with it) first
    BotBehaviour* bot = nullptr;
    std::vector<BotDecision> decisions;
};

}  // namespace BotTest
