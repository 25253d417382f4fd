/*
 * Forwards each analytics callback of a match, arguments unchanged and in the same order, to the
 * matching static function of the tracking engine; it keeps no state of its own.
 */
#include "app/mirefall/TrackedMatchAnalytics.h"

#include "game/telemetry/TrackingEngine.h"

namespace Mirefall {

using Corvane::Logging::TrackingEngine;

void TrackedMatchAnalytics::GhostReachesEnd(int otherGhostBalance) {
    TrackingEngine::TrackGhostReachesEnd(otherGhostBalance);
}

void TrackedMatchAnalytics::WinAgainstBot(int playerLifeRemaining) {
    TrackingEngine::TrackWinAgainstBot(playerLifeRemaining);
}

void TrackedMatchAnalytics::LoseAgainstBot(int botLifeRemaining) {
    TrackingEngine::TrackLoseAgainstBot(botLifeRemaining);
}

void TrackedMatchAnalytics::GameplayCompletion(bool win, int occultDestroy, int occultDestroyed) {
    TrackingEngine::TrackGameplayCompletion(win, occultDestroy, occultDestroyed);
}

}  // namespace Mirefall
