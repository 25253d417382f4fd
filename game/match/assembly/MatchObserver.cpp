/*
 * Turns a running match into a MatchReport. PlayOut drives the frames: Watch samples the session's
 * ongoing flag, both hit points and the game time, and Finish then reads the totals off the
 * match's components and checks them against what Watch saw. Watch has to run while the match is
 * ongoing, because the start, the moment of the end and the transitions are known only from the
 * observer's own samples. ToJson prints a filled report as one JSON object.
 */
#include "game/match/assembly/MatchObserver.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/match/assembly/MatchServices.h"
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
#include "game/powerups/PowerUpsBuilder.h"
#include "game/recognition/drawing/S_DrawArea.h"

namespace Corvane::Gameplay {

std::string MatchReport::ToJson() const {
    const char* o = opponent.c_str();
    // Builds the counterpart of the "byLocal" key: "bot" becomes "bybot" and then "byBot". An
    // empty label leaves "by", two characters, hence the size check. The cast is needed because
    // toupper is undefined for a negative char.
    std::string by = "by" + opponent;
    if (by.size() > 2) by[2] = static_cast<char>(std::toupper(static_cast<unsigned char>(by[2])));
    char text[1024];
    std::snprintf(
        text, sizeof text,
        "{\"seed\": %d, \"winner\": \"%s\", \"endCause\": \"%s\", "
        "\"hp\": {\"local\": %d, \"%s\": %d}, \"kills\": {\"local\": %d, \"%s\": %d}, "
        "\"combos\": {\"local\": %d, \"%s\": %d}, "
        "\"ghostsSent\": {\"byLocal\": %d, \"%s\": %d}, "
        "\"machinesSetOff\": {\"local\": %d, \"%s\": %d}, \"lengthSeconds\": %.2f, "
        "\"strokes\": %d, \"localMisses\": %d, \"powerUps\": {\"local\": %d, \"%s\": %d}, "
        "\"powerUpKills\": {\"local\": %d, \"%s\": %d}}",
        seed, winner.c_str(), endCause.c_str(), localHp, o, botHp, localKills, o, botKills,
        localCombos, o, botCombos, ghostsSentByLocal, by.c_str(), ghostsSentByBot, localMachines, o,
        botMachines, lengthSeconds, strokes, localMisses, localPowerUps, o, botPowerUps,
        localPowerUpKills, o, botPowerUpKills);
    std::string json = text;
    if (!disconnectCause.empty())
        json.insert(json.size() - 1, ", \"disconnectCause\": \"" + disconnectCause + "\"");
    return json;
}

void MatchObserver::PlayOut(const MatchScene& match, MatchReport& report) {
    MatchObserver observer(match);
    // Frames go on while the predicate returns true. After the end, an empty board still gets 2 s,
    // a board with ghosts on it at 10 s keeps running, and 40 s stops the wait regardless. The
    // limit is 400 + 40 = 440 s, so a match ending just before 400 s still has its full settling
    // time.
    Engine::Runtime::Current()->RunWhile(
        [&] {
            observer.Watch();
            if (!observer.Ended()) return true;
            double since = observer.SecondsSinceEnd();
            return since < AfterEndSeconds ||
                   (since < LongestAfterEndSeconds && !observer.BoardEmpty());
        },
        LongestMatchSeconds + LongestAfterEndSeconds, FrameSeconds);
    observer.Finish(report);
}

// A last value of -1 means no reading yet, so the first sample passes. The flag is never set back:
// readings of 3, 2, 3 clear it for the whole match.
void MatchObserver::CheckHp(int localHp, int opponentHp) {
    if ((_lastLocalHp >= 0 && localHp > _lastLocalHp) ||
        (_lastOpponentHp >= 0 && opponentHp > _lastOpponentHp))
        _hpOnlyFell = false;
    _lastLocalHp = localHp;
    _lastOpponentHp = opponentHp;
}

void MatchObserver::Watch() {
    bool now = _m.play->session.GameOngoing();
    // Counts each change from ongoing to over, even a second one; Finish compares the count with
    // how often the end ran.
    if (_wasOngoing && !now) ++_endTransitions;
    _wasOngoing = now;
    if (now) {
        _started = true;
        CheckHp(_m.players->GetLocalPlayerHp(), _m.players->GetOpponentPlayerHp());
        // Taken apart from _started because the session can be ongoing before its clock runs; the
        // reported length counts from here.
        if (_clockStart < 0.0 && _m.clock->IsRunning()) _clockStart = Engine::Time::timeAsDouble();
    } else if (_started && _endAt < 0.0) {
        // Only the first end is stamped. Without the _started check, the frames before the match
        // begins would pass for its end.
        _endAt = Engine::Time::timeAsDouble();
    }
}

double MatchObserver::SecondsSinceEnd() const {
    return _endAt < 0.0 ? 0.0 : Engine::Time::timeAsDouble() - _endAt;
}

bool MatchObserver::BoardEmpty() const {
    for (int lane = 0; lane < _m.lanes->MaxLanes(); ++lane)
        for (bool side : {true, false})
            if (!_m.lanes->GetLane(lane)->GetAllGhosts(side).empty()) return false;
    // A queued send-over is on no lane yet, so empty lanes alone do not mean the board has
    // settled.
    return _m.spawner->QueuedSendOvers(true) == 0 && _m.spawner->QueuedSendOvers(false) == 0;
}

void MatchObserver::Finish(MatchReport& report) {
    int localHp = _m.players->GetLocalPlayerHp(), opponentHp = _m.players->GetOpponentPlayerHp();
    // Hit points that rose after the end count too (a late report must not undo a hit).
    if (_started) CheckHp(localHp, opponentHp);
    report.hpOnlyFell = _hpOnlyFell;
    report.localHp = localHp;
    report.botHp = opponentHp;
    report.winner = localHp > opponentHp   ? "local"
                    : localHp < opponentHp ? report.opponent
                                           : "draw";
    // The order decides the cause. An opponent who left comes before any look at the hit points,
    // and a stamped end with an end count of 0 is a lost connection. After that, 0 against 2 gives
    // "hit points" and 1 against 2 gives "time".
    if (_endAt < 0.0)
        report.endCause = "unfinished";
    else if (_m.play->session.OpponentDc())
        report.endCause = "opponent left";
    else if (_m.end->EndCount() == 0)
        report.endCause = "disconnected";
    else if (localHp <= 0 || opponentHp <= 0)
        report.endCause = "hit points";
    else
        report.endCause = "time";
    const auto& localStats = _m.shooting->Stats(true);
    const auto& opponentStats = _m.shooting->Stats(false);
    report.localKills = localStats.kills;
    report.botKills = opponentStats.kills;
    report.localCombos = _m.play->comboSender.FinishedCombos(true);
    report.botCombos = _m.play->comboSender.FinishedCombos(false);
    report.ghostsSentByLocal = _m.spawner->GhostsSentAfterCombos(true);
    report.ghostsSentByBot = _m.spawner->GhostsSentAfterCombos(false);
    report.localMachines = _m.gates->DestroyedOccultMachine(true);
    report.botMachines = _m.gates->DestroyedOccultMachine(false);
    report.lengthSeconds = (_endAt >= 0.0 && _clockStart >= 0.0) ? _endAt - _clockStart : 0.0;
    report.strokes = _m.drawArea->StrokesSubmitted();
    report.localMisses = localStats.misses;
    // Without power-up effects in the match, the four power-up figures keep the values the report
    // came with.
    if (_m.effects) {
        auto powerUps = PowerUps::PowerUpsBuilder::Report(*_m.effects);
        report.localPowerUps = powerUps.local.started;
        report.botPowerUps = powerUps.opponent.started;
        report.localPowerUpKills = powerUps.local.ghostsRemoved;
        report.botPowerUpKills = powerUps.opponent.ghostsRemoved;
    }
    report.endCount = _m.end->EndCount();
    // The match must have gone from ongoing to over exactly as often as the end ran (a lost
    // connection stops it without the end).
    if (_endTransitions != report.endCount && report.endCause != "disconnected")
        report.endCount = -1;

    // These two counts are added to what the report already holds, so a fresh report is needed for
    // each match.
    for (int lane = 0; lane < _m.lanes->MaxLanes(); ++lane)
        for (bool side : {true, false})
            report.ghostsLeft +=
                static_cast<int>(_m.lanes->GetLane(lane)->GetAllGhosts(side).size());
    for (GhostObjectPool* pool : _m.spawner->ghostObjectPools)
        for (Units::Ghost* ghost : pool->instancesOfComponents())
            if (ghost && ghost->gameObject().activeSelf()) ++report.activeGhosts;
}

}  // namespace Corvane::Gameplay
