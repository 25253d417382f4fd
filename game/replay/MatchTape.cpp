/*
 * Drives one match from a list of patterns stamped with frame numbers and settles its outcome.
 * Recording, Drawn queues patterns and LateUpdate stamps and applies them; playing, LateUpdate
 * applies those whose frame has come. In both modes Watch then looks for the end, and once it has
 * stored an outcome no more patterns are applied, though frames are still counted.
 */
#include "game/replay/MatchTape.h"

#include "engine/core/Time.h"
#include "game/match/play/InGameTimer.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/shooting/PlayerBehaviour.h"

namespace Corvane::Gameplay {

using Mirefall::Replay::EndCause;
using Mirefall::Replay::MatchOutcome;

void MatchTape::Init(const MatchScene& match, Mode mode, Mirefall::Replay::MatchRecord record) {
    _m = match;
    _mode = mode;
    _record = std::move(record);
    // Playing, the outcome is the one this run reaches, never the recorded one.
    _record.outcome.reset();
    if (_mode == Mode::Record) _record.inputs.clear();
}

const Mirefall::Replay::MatchRecord& MatchTape::record() const {
    // Copied afresh on each call, because the room tape goes on adding to the shared side.
    if (_mode == Mode::Record && _roomSide) _record.room = *_roomSide;
    return _record;
}

void MatchTape::Drawn(const std::string& pattern) {
    if (_mode == Mode::Record) _queued.push_back(pattern);
}

void MatchTape::Apply(const std::string& pattern) {
    if (_m.shooting) _m.shooting->OnTargetLanePatternDrawn(pattern);
}

void MatchTape::LateUpdate() {
    if (!Ended()) {
        if (_mode == Mode::Record) {
            std::vector<std::string> queued;
            // Emptied first, so a pattern drawn while another is being applied waits for the next
            // frame instead of growing the list under the loop.
            queued.swap(_queued);
            for (const std::string& pattern : queued) {
                _record.inputs.push_back({_frame, pattern});
                Apply(pattern);
            }
        } else {
            while (_next < _record.inputs.size() && _record.inputs[_next].frame <= _frame)
                Apply(_record.inputs[_next++].pattern);
        }
        Watch();
    }
    ++_frame;
}

void MatchTape::Watch() {
    if (!_m.play || !_m.players) return;
    const bool ongoing = _m.play->session.GameOngoing();
    if (ongoing) {
        _started = true;
        if (_clockStart < 0.0 && _m.clock && _m.clock->IsRunning())
            _clockStart = Engine::Time::timeAsDouble();
        return;
    }
    // A session that has not been ongoing yet is one still to begin, not one that has ended.
    if (!_started) return;
    MatchOutcome o;
    o.localHp = _m.players->GetLocalPlayerHp();
    o.opponentHp = _m.players->GetOpponentPlayerHp();
    if (_m.shooting) {
        o.localKills = _m.shooting->Stats(true).kills;
        o.opponentKills = _m.shooting->Stats(false).kills;
    }
    if (_m.gates) {
        o.localMachines = _m.gates->DestroyedOccultMachine(true);
        o.opponentMachines = _m.gates->DestroyedOccultMachine(false);
    }
    // The order decides: an opponent who left with hit points at 0 still counts as having left.
    o.endCause = _m.play->session.OpponentDc()           ? EndCause::OpponentLeft
                 : (o.localHp <= 0 || o.opponentHp <= 0) ? EndCause::HitPoints
                                                         : EndCause::Time;
    o.endFrame = _frame;
    o.lengthSeconds = _clockStart >= 0.0 ? Engine::Time::timeAsDouble() - _clockStart : 0.0;
    _record.outcome = o;
}

}  // namespace Corvane::Gameplay
