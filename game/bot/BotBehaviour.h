#pragma once
// The computer opponent of a bot match. It never draws: every so often it fires, through the
// same single-lane shot that replays a remote opponent's shots, at its lane whose leading ghost
// is closest to its barrier, so its bullets, kills, combos and power-ups behave like a
// person's. Its pace is either a uniform random delay or a replay of the human player's own
// kill rhythm inside combos, which it records during bot matches and keeps in stored settings
// between them; replayed shots are let pass a configured share of the time.
//
// Everything here is about the opponent side of the local board. In a match against a person
// the bot does nothing: it neither plays, loads, records nor saves.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "game/bot/FakeAiLearnStore.h"
#include "game/bot/IBotLanes.h"
#include "game/bot/IBotShooter.h"
#include "game/match/play/IBotLearning.h"
#include "game/match/play/IMatchSession.h"

namespace Corvane::Gameplay {

// One turn of the bot loop, as tests and the balance tool watch it.
struct BotDecision {
    float delay = 0.0f;
    bool replayed = false;  // the delay came from the learning
    bool missed = false;    // the shot was let pass
    std::vector<int> lanesFired;
};

struct BotStats {
    int defaultDelays = 0;
    int replayedDelays = 0;
    int misses = 0;
    int shots = 0;
};

class BotBehaviour : public Engine::Component, public IBotLearning {
  public:
    // How often a waiting bot looks again at its lanes.
    static constexpr float PollSeconds = 0.25f;
    float minReactionTime = 1.0f;
    float maxReactionTime = 2.0f;
    IBotShooter* playerBehaviour = nullptr;
    IBotLanes* laneManager = nullptr;
    IMatchSession* gameScene = nullptr;
    // The configured miss rate in percent; unset reads the game configuration's botMissRate.
    std::function<float()> configuredMissRate;
    std::function<void(const BotDecision&)> OnDecision;

    float botMissRate = 0.0f;
    double latestReactionTime = 0.0;
    ReactionSequences playerReactionTime;

    void OnEnable() override;

    // IBotLearning: the human player's combo steps and the end of a bot match.
    void TempAiBehaviourFakeLearn(bool combo) override;
    void SaveTempAiBehaviourFakeLearn() override;

    void UpdateLaneGhostAvailability();
    std::vector<uint8_t> GetLanesWithGhost() const;
    uint8_t GetLaneToShootAt(const std::vector<uint8_t>& lanesWithGhost) const;

    const BotStats& Stats() const { return _stats; }
    bool LoopRunning() const { return _botLoop.IsRunning(); }

  protected:
    // Whether the bot's SingleNote power-up is running: then one Act fires at every lane.
    bool VolleyRunning() const;
    // The lanes one Act fires at, from the refreshed lane flags: every lane with a ghost during
    // a volley, else the one whose leading ghost is closest to the barrier.
    std::vector<int> ChooseLanes();

  private:
    Engine::Coroutine IeBotLoop();
    void SetUpLoop();
    float ChooseDelay(bool& defaultResponse);
    bool BotMatch() const { return gameScene && gameScene->IsBotMatch(); }
    bool Ongoing() const { return gameScene && gameScene->GameOngoing(); }
    static double Now();

    // One byte per lane: 1 when the bot's side of it has a ghost no bullet is flying at yet.
    std::vector<uint8_t> _laneWithGhosts;
    Engine::CoroutineHandle _botLoop;
    std::pair<size_t, size_t> _selectedNum{0, 0};
    // The next recorded interval opens a new sequence: the player's combo started anew.
    bool _sequencePending = true;
    BotStats _stats;
};

}  // namespace Corvane::Gameplay
