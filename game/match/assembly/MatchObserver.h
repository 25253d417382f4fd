#pragma once
// Watches one built match frame by frame and writes its report: the end comes exactly once,
// hit points only fall, and once it is over how long it lasted, what each side did and whether
// anything is left on the board. Headless bot matches, room matches and balance runs share it.

#include <cstdint>
#include <string>

#include "game/match/assembly/MatchBuilder.h"

namespace Corvane::Gameplay {

struct MatchReport {
    int32_t seed = 0;
    std::string opponent = "bot";  // how the opponent is named in the report: "bot", "opponent"
    std::string winner;            // "local", the opponent's label or "draw"
    std::string endCause;          // "hit points", "time", "opponent left", "disconnected",
                                   // or "unfinished"
    std::string disconnectCause;   // for "disconnected": how the connection ended
    int localHp = 0, botHp = 0;
    int localKills = 0, botKills = 0;
    int localCombos = 0, botCombos = 0;
    int ghostsSentByLocal = 0, ghostsSentByBot = 0;
    int localMachines = 0, botMachines = 0;          // machines set off at each player's gate
    double lengthSeconds = 0.0;                      // from the match clock's start to the end
    int strokes = 0, localMisses = 0;                // strokes judged, and those that hit nothing
    int localPowerUps = 0, botPowerUps = 0;          // power-ups started by each side
    int localPowerUpKills = 0, botPowerUpKills = 0;  // ghosts those power-ups removed

    // Invariants seen while the match ran.
    int endCount = 0;
    bool hpOnlyFell = true;
    int ghostsLeft = 0;    // on the lanes after the end, targeted ones included
    int activeGhosts = 0;  // pooled ghost objects still shown after the end

    std::string ToJson() const;
};

class MatchObserver {
  public:
    static constexpr double FrameSeconds = 1.0 / 60.0;
    // A match lasts its 180 s clock plus the countdown; this is far past any real end.
    static constexpr double LongestMatchSeconds = 400.0;
    // After the end, the end sequence runs its course, bullets in flight land and sent-over
    // ghosts queued before the end still arrive and walk to the barrier; a run waits for the
    // board to empty, at least AfterEndSeconds, at most LongestAfterEndSeconds.
    static constexpr double AfterEndSeconds = 2.0;
    static constexpr double LongestAfterEndSeconds = 40.0;

    explicit MatchObserver(const MatchScene& match) : _m(match) {}

    // Runs the current runtime's frames until the match is over and its board has settled,
    // then reports it.
    static void PlayOut(const MatchScene& match, MatchReport& report);

    // Once per frame.
    void Watch();
    bool Started() const { return _started; }
    bool Ended() const { return _endAt >= 0.0; }
    // Game seconds since the end (0 before it).
    double SecondsSinceEnd() const;
    bool BoardEmpty() const;
    void Finish(MatchReport& report);

  private:
    void CheckHp(int localHp, int opponentHp);

    MatchScene _m;
    bool _started = false, _wasOngoing = false, _hpOnlyFell = true;
    int _lastLocalHp = -1, _lastOpponentHp = -1, _endTransitions = 0;
    double _clockStart = -1.0, _endAt = -1.0;
};

}  // namespace Corvane::Gameplay
