#include "app/mirefall/HeadlessMatch.h"

#include <cstdio>

#include "engine/core/EngineRandom.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GhostObjectPool.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/board/SpawningLane.h"
#include "game/match/play/InGameTimer.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/recognition/PatternsUtils.h"
#include "game/recognition/drawing/S_DrawArea.h"

namespace Mirefall {

namespace {
// A match lasts its 180 s clock plus the countdown; this is far past any real end.
constexpr double kLongestMatchSeconds = 400.0;
// After the end, the end sequence runs its course, bullets in flight land and sent-over ghosts
// queued before the end still arrive and walk to the barrier; the run waits for the board to
// empty, at most this long.
constexpr double kAfterEndSeconds = 2.0;
constexpr double kLongestAfterEndSeconds = 40.0;
}  // namespace

std::string MatchReport::ToJson() const {
    char text[768];
    std::snprintf(text, sizeof text,
                  "{\"seed\": %d, \"winner\": \"%s\", \"endCause\": \"%s\", "
                  "\"hp\": {\"local\": %d, \"bot\": %d}, \"kills\": {\"local\": %d, \"bot\": %d}, "
                  "\"combos\": {\"local\": %d, \"bot\": %d}, "
                  "\"ghostsSent\": {\"byLocal\": %d, \"byBot\": %d}, "
                  "\"machinesSetOff\": {\"local\": %d, \"bot\": %d}, \"lengthSeconds\": %.2f, "
                  "\"strokes\": %d, \"localMisses\": %d}",
                  seed, winner.c_str(), endCause.c_str(), localHp, botHp, localKills, botKills,
                  localCombos, botCombos, ghostsSentByLocal, ghostsSentByBot, localMachines,
                  botMachines, lengthSeconds, strokes, localMisses);
    return text;
}

MatchReport HeadlessMatch::Play(const MatchOptions& options) {
    MatchReport report;
    report.seed = options.seed;
    auto seedBits = static_cast<uint32_t>(options.seed);
    Engine::EngineRandom::InitState(seedBits);
    PatternRecognition::PatternsUtils::SeedRandom(seedBits ^ 0x9E3779B9u);

    Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
    MatchScene m = MatchSceneAssembly::Build(options);
    Engine::Ref<Engine::GameObject> root(m.root);

    int lastLocalHp = -1, lastBotHp = -1;
    bool started = false;
    double clockStart = -1.0, endAt = -1.0;
    int endTransitions = 0;
    bool wasOngoing = false;
    auto ongoing = [&] { return m.play->session.GameOngoing(); };
    auto watch = [&] {
        bool now = ongoing();
        if (wasOngoing && !now) ++endTransitions;
        wasOngoing = now;
        if (now) {
            started = true;
            int localHp = m.players->GetLocalPlayerHp(), botHp = m.players->GetOpponentPlayerHp();
            if ((lastLocalHp >= 0 && localHp > lastLocalHp) ||
                (lastBotHp >= 0 && botHp > lastBotHp))
                report.hpOnlyFell = false;
            lastLocalHp = localHp;
            lastBotHp = botHp;
            if (clockStart < 0.0 && m.clock->IsRunning()) clockStart = Engine::Time::timeAsDouble();
        } else if (started && endAt < 0.0) {
            endAt = Engine::Time::timeAsDouble();
        }
    };
    auto boardEmpty = [&] {
        for (int lane = 0; lane < m.lanes->MaxLanes(); ++lane)
            for (bool side : {true, false})
                if (!m.lanes->GetLane(lane)->GetAllGhosts(side).empty()) return false;
        return m.spawner->QueuedSendOvers(true) == 0 && m.spawner->QueuedSendOvers(false) == 0;
    };
    runtime.RunWhile(
        [&] {
            watch();
            if (endAt < 0.0) return true;
            double since = Engine::Time::timeAsDouble() - endAt;
            return since < kAfterEndSeconds || (since < kLongestAfterEndSeconds && !boardEmpty());
        },
        kLongestMatchSeconds + kLongestAfterEndSeconds, FrameSeconds);

    int localHp = m.players->GetLocalPlayerHp(), botHp = m.players->GetOpponentPlayerHp();
    if ((lastLocalHp >= 0 && localHp > lastLocalHp) || (lastBotHp >= 0 && botHp > lastBotHp))
        report.hpOnlyFell = false;
    report.localHp = localHp;
    report.botHp = botHp;
    report.winner = localHp > botHp ? "local" : localHp < botHp ? "bot" : "draw";
    if (endAt < 0.0)
        report.endCause = "unfinished";
    else if (localHp <= 0 || botHp <= 0)
        report.endCause = "hit points";
    else
        report.endCause = "time";
    const auto& localStats = m.shooting->Stats(true);
    const auto& botStats = m.shooting->Stats(false);
    report.localKills = localStats.kills;
    report.botKills = botStats.kills;
    report.localCombos = localStats.combos;
    report.botCombos = botStats.combos;
    report.ghostsSentByLocal = m.services->GhostsSent(true);
    report.ghostsSentByBot = m.services->GhostsSent(false);
    report.localMachines = m.gates->DestroyedOccultMachine(true);
    report.botMachines = m.gates->DestroyedOccultMachine(false);
    report.lengthSeconds = (endAt >= 0.0 && clockStart >= 0.0) ? endAt - clockStart : 0.0;
    report.strokes = m.drawArea->StrokesSubmitted();
    report.localMisses = localStats.misses;
    report.endCount = m.end->EndCount();
    // The match must have gone from ongoing to over exactly as often as the end ran.
    if (endTransitions != report.endCount) report.endCount = -1;

    for (int lane = 0; lane < m.lanes->MaxLanes(); ++lane)
        for (bool side : {true, false})
            report.ghostsLeft +=
                static_cast<int>(m.lanes->GetLane(lane)->GetAllGhosts(side).size());
    for (Corvane::Gameplay::GhostObjectPool* pool : m.spawner->ghostObjectPools)
        for (Corvane::Gameplay::Units::Ghost* ghost : pool->instancesOfComponents())
            if (ghost && ghost->gameObject().activeSelf()) ++report.activeGhosts;
    Corvane::Gameplay::Scene::GameScene::B = false;
    return report;
}

}  // namespace Mirefall
