#pragma once
// The tracking facade: turns game moments (launch, match start and end, score upload, tutorial
// milestones, purchases, bot results, the daily play count) into events for the analytics
// services, handed to every installed sink. Every operation first asks EnableAnalytics, except
// TrackPlayerStartWeapon. Main loop only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/telemetry/AnalyticsEvent.h"

namespace Corvane::Logging {

class TrackingEngine {
  public:
    // False in offline mode, otherwise the backend settings' switch.
    static bool EnableAnalytics();
    // A debug build: development overrides act, game play is not tracked.
    static bool DevelopmentEnvironment();

    static void TrackLaunch();
    static void TrackGamePlay();
    static void TrackGameplayCompletion(bool win, int occultDestroy, int occultDestroyed);
    static void TrackUploadScore();
    static void TrackWinAgainstBot(int playerLifeRemaining);
    static void TrackLoseAgainstBot(int botLifeRemaining);
    static void TrackGhostReachesEnd(int otherGhostBalance);
    static void TrackPlayerPlayGamePerDay();
    static void TrackPlayerStartWeapon(int weaponId);
    static void TrackFirstTutorialPassed();
    static void TrackOpenChestSuccessTutorial();
    static void TrackFirstGameAfterTutorial();
    static void TrackCoinsPurchase(int incrementAmount);

    static void AddSink(std::shared_ptr<IAnalyticsSink> sink);
    static void RemoveSink(const std::shared_ptr<IAnalyticsSink>& sink);
    static void ClearSinks();

    // The local wall clock as the stored play window's text, "2026-12-25T09:05:30", and back.
    static std::string DateTimeText(int64_t wallClockTicks);
    static std::optional<int64_t> ParseDateTimeText(const std::string& text);
    // Seconds since 1970 of the local wall clock (the engine's clock when one runs).
    static int64_t NowUnixSeconds();

  private:
    static void Emit(AnalyticsKind kind, std::string name,
                     std::map<std::string, std::string> params = {},
                     std::optional<double> value = std::nullopt);
    static void Design(std::string name, std::optional<double> value = std::nullopt);
    static int ActiveSceneIndex();
    static std::vector<std::shared_ptr<IAnalyticsSink>>& Sinks();
};

}  // namespace Corvane::Logging
