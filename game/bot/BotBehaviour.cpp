/*
 * Runs the computer opponent as one coroutine that picks a delay, waits, and then either lets the
 * shot pass or fires at the lanes chosen at that moment. Delays come from a uniform range or from
 * playerReactionTime, which the player's kills extend while the same match is being played. Replay
 * and recording therefore share that list, and _selectedNum has to be corrected whenever recording
 * drops a sequence. SetUpLoop must load the list before the first delay is chosen.
 */
#include "game/bot/BotBehaviour.h"

#include "engine/core/EngineRandom.h"
#include "engine/core/Time.h"
#include "game/backend/config/GameInfoManager.h"

namespace Corvane::Gameplay {


double BotBehaviour::Now() {
    return Engine::Time::realtimeSinceStartupAsDouble();
}

// Stops a loop that is still running first, since two loops would double the bot's rate of fire.
void BotBehaviour::OnEnable() {
    if (_botLoop.IsRunning()) StopCoroutine(_botLoop);
    _botLoop = StartCoroutine(IeBotLoop());
}

void BotBehaviour::SetUpLoop() {
    _laneWithGhosts.assign(static_cast<size_t>(laneManager ? laneManager->MaxLanes() : 0), 0);
    // The first kill's interval is measured from here, on the same clock that
    // TempAiBehaviourFakeLearn reads.
    latestReactionTime = Now();
    if (configuredMissRate) {
        botMissRate = configuredMissRate();
    } else {
        auto* info = SDK::GameInfoManager::Instance();
        botMissRate = info && info->gameConfig ? info->gameConfig->botMissRate : 0.0f;
    }
    // Replaces the list in memory, so intervals recorded earlier but not saved are gone after
    // this.
    playerReactionTime = FakeAiLearnStore::Load();
    _sequencePending = true;
    int count = static_cast<int>(playerReactionTime.size());
    _selectedNum = {static_cast<size_t>(Engine::EngineRandom::Range(0, count)), 0};
}

// Replays more often as the learning fills up: with no sequences the delay is always uniform, with
// half of MaxSequences about every second delay is replayed, and from MaxSequences on all of them
// are.
float BotBehaviour::ChooseDelay(bool& defaultResponse) {
    const size_t count = playerReactionTime.size();
    bool useDefault = true;
    if (count >= FakeAiLearnStore::MaxSequences)
        useDefault = false;
    else if (count > 0)
        useDefault = Engine::EngineRandom::value() >
                     static_cast<float>(count) / static_cast<float>(FakeAiLearnStore::MaxSequences);
    if (useDefault) {
        defaultResponse = true;
        return Engine::EngineRandom::Range(minReactionTime, maxReactionTime);
    }
    defaultResponse = false;
    // The learning may have dropped sequences since the last pick; start a fresh one then.
    auto pickNew = [&] {
        // Entry 0 must exist; recording keeps to this by adding a sequence only together with its
        // first interval.
        _selectedNum = {
            static_cast<size_t>(Engine::EngineRandom::Range(0, static_cast<int>(count))), 0};
    };
    // Also catches the SIZE_MAX that recording leaves behind when it drops the sequence being
    // replayed.
    if (_selectedNum.first >= count) {
        pickNew();
    } else {
        // Steps on before reading: after {2, 0} a sequence of three entries yields entries 1 and
        // 2, then a new sequence is picked and read from entry 0.
        ++_selectedNum.second;
        if (_selectedNum.second >= playerReactionTime[_selectedNum.first].size()) pickNew();
    }
    return playerReactionTime[_selectedNum.first][_selectedNum.second];
}

Engine::Coroutine BotBehaviour::IeBotLoop() {
    co_await Engine::NextFrame{};
    if (!BotMatch() || !laneManager || !playerBehaviour) co_return;
    SetUpLoop();
    while (true) {
        // Schedule.
        if (!isActiveAndEnabled()) co_return;
        if (!Ongoing()) {
            co_await Engine::WaitForSeconds{PollSeconds};
            continue;
        }
        BotDecision decision;
        bool defaultResponse = false;
        decision.delay = ChooseDelay(defaultResponse);
        decision.replayed = !defaultResponse;
        ++(defaultResponse ? _stats.defaultDelays : _stats.replayedDelays);
        co_await Engine::WaitForSeconds{decision.delay};

        // Act. Once the match is over nothing more is fired; the loop only polls.
        while (Ongoing() && laneManager->TotalNumberOfGhosts(false) == 0)
            co_await Engine::WaitForSeconds{PollSeconds};
        // The match may have ended during either wait; the turn is then dropped without reaching
        // OnDecision, though its delay is already counted in the stats.
        if (!Ongoing()) continue;
        // Only replayed delays can miss. With a rate of 20, a draw of 13.5 lets the shot pass and
        // 20.5 fires; a rate of 0 never misses, even on a draw of 0.
        if (!defaultResponse) {
            float r = Engine::EngineRandom::Range(0.0f, 100.0f);
            if (botMissRate > 0.0f && r <= botMissRate) {
                decision.missed = true;
                ++_stats.misses;
                if (OnDecision) OnDecision(decision);
                continue;
            }
        }
        // Chosen after the wait so that the shot fits the current board. The list can be empty;
        // the turn then fires nothing but is still reported.
        decision.lanesFired = ChooseLanes();
        for (int lane : decision.lanesFired) {
            ++_stats.shots;
            playerBehaviour->PlayerShootAtGhostBehaviour(false, lane, 0.0f);
        }
        if (OnDecision) OnDecision(decision);
    }
}

bool BotBehaviour::VolleyRunning() const {
    return playerBehaviour && playerBehaviour->WeaponType(false) == Core::WeaponType::SingleNote &&
           playerBehaviour->IsPowerUpActive(false);
}

std::vector<int> BotBehaviour::ChooseLanes() {
    UpdateLaneGhostAvailability();
    std::vector<uint8_t> lanes = GetLanesWithGhost();
    std::vector<int> chosen;
    // Needed because GetLaneToShootAt answers lane 0 for an empty list, which would look like a
    // real target.
    if (lanes.empty()) return chosen;
    if (VolleyRunning())
        chosen.assign(lanes.begin(), lanes.end());
    else
        chosen.push_back(GetLaneToShootAt(lanes));
    return chosen;
}

void BotBehaviour::UpdateLaneGhostAvailability() {
    const int lanes = laneManager ? laneManager->MaxLanes() : 0;
    _laneWithGhosts.assign(static_cast<size_t>(lanes), 0);
    for (int lane = 0; lane < lanes; ++lane)
        _laneWithGhosts[static_cast<size_t>(lane)] =
            laneManager->HasGhostOnLane(lane, false) ? 1 : 0;
}

std::vector<uint8_t> BotBehaviour::GetLanesWithGhost() const {
    std::vector<uint8_t> lanes;
    for (size_t lane = 0; lane < _laneWithGhosts.size(); ++lane)
        if (_laneWithGhosts[lane] == 1) lanes.push_back(static_cast<uint8_t>(lane));
    return lanes;
}

uint8_t BotBehaviour::GetLaneToShootAt(const std::vector<uint8_t>& lanesWithGhost) const {
    if (lanesWithGhost.empty()) return 0;
    // The random lane stands only when no leading ghost has progress above 0. Otherwise the
    // highest progress wins, and the first lane keeps a tie: 0.2, 0.7, 0.7 on lanes 0, 2, 3 gives
    // lane 2.
    uint8_t choice = lanesWithGhost[static_cast<size_t>(
        Engine::EngineRandom::Range(0, static_cast<int>(lanesWithGhost.size())))];
    float best = 0.0f;
    for (uint8_t lane : lanesWithGhost) {
        float progress = laneManager ? laneManager->LeadingGhostProgress(lane, false) : -1.0f;
        if (progress > best) {
            best = progress;
            choice = lane;
        }
    }
    return choice;
}

// Records the time between kills. With maxReactionTime 2.0, a combo starting at 10.0 after a long
// pause and continuing at 11.2, 14.0 and 14.5 records 1.2 and 0.5 in one sequence; the 2.8 in
// between is left out.
void BotBehaviour::TempAiBehaviourFakeLearn(bool combo) {
    if (!BotMatch()) return;
    const double now = Now();
    const double interval = now - latestReactionTime;
    // A kill that starts a combo opens a new sequence even when it came after a long pause and
    // records nothing itself, so a combo's intervals never join the previous combo's.
    if (!combo) _sequencePending = true;
    if (interval < static_cast<double>(maxReactionTime)) {
        // The empty test guarantees that back() below has a sequence to append to.
        if (_sequencePending || playerReactionTime.empty()) {
            playerReactionTime.emplace_back();
            _sequencePending = false;
            if (playerReactionTime.size() > FakeAiLearnStore::MaxSequences) {
                // Dropping the oldest shifts the rest down by one, so a replay reading sequence 3
                // must go on in sequence 2.
                playerReactionTime.erase(playerReactionTime.begin());
                // The replay keeps its place in the sequence it is reading.
                if (_selectedNum.first > 0)
                    --_selectedNum.first;
                else
                    _selectedNum = {SIZE_MAX, 0};
            }
        }
        playerReactionTime.back().push_back(static_cast<float>(interval));
    }
    // Moves on even when the interval was too long to record, so the next one is measured from
    // this kill.
    latestReactionTime = now;
}

void BotBehaviour::SaveTempAiBehaviourFakeLearn() {
    if (!BotMatch()) return;
    FakeAiLearnStore::Save(playerReactionTime);
}

}  // namespace Corvane::Gameplay
