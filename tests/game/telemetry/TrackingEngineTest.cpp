// Every tracking operation's events, names and parameters; the analytics switch; the 24-hour
// window of the daily play count.

#include <gtest/gtest.h>

#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/api/DeviceFacts.h"
#include "tests/game/telemetry/TelemetryRig.h"

using Corvane::Logging::AnalyticsKind;
using Corvane::Logging::TrackingEngine;
using Params = std::map<std::string, std::string>;

namespace {

// The development environment tracks no game play.
#ifdef MIREFALL_DEBUG
constexpr bool kDevelopment = true;
#else
// Picks the expected result for game play in the table below: four events here, none when
// MIREFALL_DEBUG is defined.
constexpr bool kDevelopment = false;
#endif

// What one recorded event has to match. Parameters are compared as a whole map, so leaving them
// out means that the event must carry none.
struct Expected {
    AnalyticsKind kind;
    std::string name;
    Params params = {};
};

// One row of the table. The call is stored and runs later, in the loop over the rows, so whatever
// state one row leaves behind is there for the next.
struct Case {
    const char* label;
    std::function<void()> track;
    std::vector<Expected> events;
};

class TrackingEngineTest : public TelemetryRig::TelemetryTest {
  protected:
    void ExpectEvents(const std::vector<Expected>& expected, const char* label) {
        // The sizes must agree before the loop indexes both lists. A failed ASSERT returns from
        // this helper only, so the test still goes on to the next row, and the label tells which
        // one failed.
        ASSERT_EQ(sink->events.size(), expected.size()) << label;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(sink->events[i].kind, expected[i].kind) << label << " #" << i;
            EXPECT_EQ(sink->events[i].name, expected[i].name) << label << " #" << i;
            EXPECT_EQ(sink->events[i].params, expected[i].params) << label << " #" << i;
        }
    }
};

TEST_F(TrackingEngineTest, EachMomentSendsItsEvents) {
    // Two keys differ by one letter: occultDestroy holds the second argument and occultDestroyed
    // the third. TrackGameplayCompletion(true, 2, 1) therefore gives 2 and 1, and (false, 0, 3)
    // gives 0 and 3.
    const Params completion = {{"occultDestroy", "2"}, {"won", "True"}, {"occultDestroyed", "1"}};
    const Params lost = {{"occultDestroy", "0"}, {"won", "False"}, {"occultDestroyed", "3"}};
    // Takes the map by value, so the shared completion and lost maps stay without sceneIndex. The
    // gameOver event alone carries it.
    auto withScene = [](Params p) {
        p["sceneIndex"] = "-1";  // no scene of the game is loaded here
        return p;
    };
    // The order of the rows matters. The first launch stores a flag, so the second sends four
    // events where the first sent seven, and the coins purchase stays last because the check after
    // the loop reads its final event. Within a row the events are compared in the order they were
    // sent.
    const std::vector<Case> cases = {
        {"launch, first",
         [] { TrackingEngine::TrackLaunch(); },
         {{AnalyticsKind::Attribution, "af_firstlaunch"},
          {AnalyticsKind::Facebook, "fb_firstlaunch"},
          {AnalyticsKind::App, "first_open"},
          {AnalyticsKind::Attribution, "af_applaunch"},
          {AnalyticsKind::Facebook, "fb_mobile_activate_app"},
          {AnalyticsKind::App, "applaunch"},
          {AnalyticsKind::Design, "game_launch"}}},
        {"launch, again",
         [] { TrackingEngine::TrackLaunch(); },
         {{AnalyticsKind::Attribution, "af_applaunch"},
          {AnalyticsKind::Facebook, "fb_mobile_activate_app"},
          {AnalyticsKind::App, "applaunch"},
          {AnalyticsKind::Design, "game_launch"}}},
        {"game play", [] { TrackingEngine::TrackGamePlay(); },
         kDevelopment ? std::vector<Expected>{}
                      : std::vector<Expected>{{AnalyticsKind::Attribution, "af_gameplay"},
                                              {AnalyticsKind::Facebook, "fb_gameplay"},
                                              {AnalyticsKind::App, "gameplay"},
                                              {AnalyticsKind::Design, "ga_gameplay"}}},
        {"completion, won",
         [] { TrackingEngine::TrackGameplayCompletion(true, 2, 1); },
         {{AnalyticsKind::EngineGameOver, "gameOver", withScene(completion)},
          {AnalyticsKind::App, "achieved_level", completion},
          {AnalyticsKind::Attribution, "af_level_achieved", completion},
          {AnalyticsKind::Facebook, "fb_mobile_level_achieved", completion},
          {AnalyticsKind::Progression,
           "Complete",
           {{"progression01", "2"}, {"progression02", "1"}}}}},
        {"completion, lost",
         [] { TrackingEngine::TrackGameplayCompletion(false, 0, 3); },
         {{AnalyticsKind::EngineGameOver, "gameOver", withScene(lost)},
          {AnalyticsKind::App, "achieved_level", lost},
          {AnalyticsKind::Attribution, "af_level_achieved", lost},
          {AnalyticsKind::Facebook, "fb_mobile_level_achieved", lost},
          {AnalyticsKind::Progression, "Fail", {{"progression01", "0"}, {"progression02", "3"}}}}},
        {"upload score",
         [] { TrackingEngine::TrackUploadScore(); },
         {{AnalyticsKind::Attribution, "af_uploadscore"},
          {AnalyticsKind::Facebook, "fb_uploadscore"},
          {AnalyticsKind::App, "upload_score"}}},
        {"win against bot",
         [] { TrackingEngine::TrackWinAgainstBot(3); },
         {{AnalyticsKind::Design, "win:bot:playerLife=3"}}},
        {"lose against bot",
         [] { TrackingEngine::TrackLoseAgainstBot(2); },
         {{AnalyticsKind::Design, "lose:bot:botLife=2"}}},
        {"ghost bands",
         [] {
             // Takes both sides of each limit: 10 and 11, 20 and 21, 30 and 31. Each band gets two
             // numbers, which makes eight events.
             for (int n : {1, 10, 11, 20, 21, 30, 31, 99})
                 TrackingEngine::TrackGhostReachesEnd(n);
         },
         {{AnalyticsKind::Design, "ghost:end:1-10"},
          {AnalyticsKind::Design, "ghost:end:1-10"},
          {AnalyticsKind::Design, "ghost:end:11-20"},
          {AnalyticsKind::Design, "ghost:end:11-20"},
          {AnalyticsKind::Design, "ghost:end:21-30"},
          {AnalyticsKind::Design, "ghost:end:21-30"},
          {AnalyticsKind::Design, "ghost:end:31+"},
          {AnalyticsKind::Design, "ghost:end:31+"}}},
        {"start weapon",
         [] { TrackingEngine::TrackPlayerStartWeapon(4); },
         {{AnalyticsKind::Design, "startGame:4"}}},
        {"first tutorial",
         [] { TrackingEngine::TrackFirstTutorialPassed(); },
         {{AnalyticsKind::Design, "ga_pass_first_tut"}}},
        {"chest tutorial",
         [] { TrackingEngine::TrackOpenChestSuccessTutorial(); },
         {{AnalyticsKind::Design, "ga_pass_open_chest_tut"}}},
        {"first game after tutorial",
         [] { TrackingEngine::TrackFirstGameAfterTutorial(); },
         {{AnalyticsKind::Design, "ga_first_game_after_tut"}}},
        {"coins purchase",
         [] { TrackingEngine::TrackCoinsPurchase(1000); },
         {{AnalyticsKind::EngineCustom,
           "un_purchase_coin",
           {{"pack", "1000Coins"}, {"platform", Corvane::SDK::DeviceFacts::Current().platform}}},
          {AnalyticsKind::Resource,
           "Source",
           {{"flow", "Source"},
            {"currency", "Coins"},
            {"amount", "1000"},
            {"itemType", "InGame"},
            {"itemId", "1000Coins"}}}}},
    };
    for (const Case& c : cases) {
        // Drops the events of the row before, so that the index in a failure message counts from
        // this row's first event.
        sink->events.clear();
        c.track();
        ExpectEvents(c.events, c.label);
    }
    // Stored by the first launch; it keeps the three first-launch events from being sent again.
    EXPECT_EQ(Engine::PlainPrefs::GetInt("first_launch"), 1);
    ASSERT_FALSE(sink->events.empty());
    // The last event is the Resource one of the coins purchase. It carries the amount twice, as
    // the text 1000 in its parameters and as a number in value.
    EXPECT_EQ(sink->events.back().value, 1000.0);
}

TEST_F(TrackingEngineTest, SwitchedOffOrOfflineOnlyTheStartWeaponIsTracked) {
    // Covers two ways to be off: a service address with the analytics flag false, and default
    // settings with no address given.
    for (bool offline : {false, true}) {
        if (offline)
            Corvane::SDK::CorvaneSettings::Install(Corvane::SDK::CorvaneSettings());
        else
            Online("http://127.0.0.1:9", false);
        // Guards the test itself: with analytics still on, the checks below would say nothing
        // about the switch.
        ASSERT_FALSE(TrackingEngine::EnableAnalytics());
        sink->events.clear();
        // Gives TrackFirstGameAfterTutorial a flag it could clear, so that the check below can
        // show it was left alone.
        Engine::PlayerPrefs::SetBool("TutorialJustEnded", true);
        TrackingEngine::TrackLaunch();
        TrackingEngine::TrackGamePlay();
        TrackingEngine::TrackGameplayCompletion(true, 1, 1);
        TrackingEngine::TrackUploadScore();
        TrackingEngine::TrackPlayerPlayGamePerDay();
        TrackingEngine::TrackFirstGameAfterTutorial();
        TrackingEngine::TrackCoinsPurchase(50);
        TrackingEngine::TrackPlayerStartWeapon(7);
        // Seven of the eight calls send nothing. TrackPlayerStartWeapon does not depend on the
        // switch, so its event is the one that remains.
        ASSERT_EQ(sink->events.size(), 1u);
        EXPECT_EQ(sink->events[0].name, "startGame:7");
        EXPECT_TRUE(Engine::PlayerPrefs::GetBool("TutorialJustEnded"));
        // The calls must not store anything either. A first_launch written while analytics is off
        // would make a later launch, with it on, skip the first-launch events.
        EXPECT_FALSE(Engine::PlainPrefs::HasKey("first_launch"));
        EXPECT_FALSE(Engine::PlayerPrefs::HasKey("games_played_today"));
    }
}

TEST_F(TrackingEngineTest, FirstGameAfterTutorialClearsTheFlag) {
    Engine::PlayerPrefs::SetBool("TutorialJustEnded", true);
    TrackingEngine::TrackFirstGameAfterTutorial();
    EXPECT_TRUE(Engine::PlayerPrefs::HasKey("TutorialJustEnded"));
    // The key stays and holds false. Passing true as the fallback means that a missing key could
    // not be mistaken for a cleared flag.
    EXPECT_FALSE(Engine::PlayerPrefs::GetBool("TutorialJustEnded", true));
}

TEST_F(TrackingEngineTest, DailyCountKeepsA24HourWindow) {
    // Plays once and returns the name of the event sent, or "?" unless there was exactly one, so a
    // missing or extra event shows up as a failed comparison.
    auto play = [&] {
        sink->events.clear();
        TrackingEngine::TrackPlayerPlayGamePerDay();
        return sink->events.size() == 1 ? sink->events[0].name : std::string("?");
    };
    EXPECT_EQ(play(), "gamesStartPerDay:1");
    const std::string windowStart = Engine::PlayerPrefs::GetString("LastPlayDateTime");
    // The window starts at the first play, in the local time of the virtual clock.
    EXPECT_EQ(windowStart, "2026-03-02T09:00:00");
    clock().Advance(23 * 3600.0);
    EXPECT_EQ(play(), "gamesStartPerDay:2");
    // A play inside the window raises the count but does not move the start; if it did, someone
    // playing daily would never reach a new window.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("LastPlayDateTime"), windowStart);
    // 24 hours after the window began: a new one.
    clock().Advance(3600.0);
    // 23 h + 1 h is exactly 24 h, so the limit itself already belongs to the new window.
    EXPECT_EQ(play(), "gamesStartPerDay:1");
    EXPECT_EQ(Engine::PlayerPrefs::GetString("LastPlayDateTime"), "2026-03-03T09:00:00");
    // The play above was number 1 of the new window, and the loop goes on from 2 to 9.
    for (int i = 2; i <= 9; ++i)
        EXPECT_EQ(play(), "gamesStartPerDay:" + std::to_string(i));
    EXPECT_EQ(play(), "gamesStartPerDay:10+");
    // From the tenth play the event name stops counting, but the stored number is still exact.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("games_played_today"), 10);
}

TEST_F(TrackingEngineTest, DailyCountRecoversFromMissingOrUnreadableState) {
    // One hour before the clock's 09:00, so this window is still open.
    Engine::PlayerPrefs::SetString("LastPlayDateTime", "2026-03-02T08:00:00");
    sink->events.clear();
    TrackingEngine::TrackPlayerPlayGamePerDay();  // no count yet: 1, window kept
    EXPECT_EQ(sink->events.at(0).name, "gamesStartPerDay:1");
    EXPECT_EQ(Engine::PlayerPrefs::GetString("LastPlayDateTime"), "2026-03-02T08:00:00");
    // There is no start to measure from, so the stored 5 cannot be trusted: the count begins again
    // at 1 and the window at the current time, still 09:00 because no frame has run.
    Engine::PlayerPrefs::SetString("LastPlayDateTime", "not a time");
    Engine::PlayerPrefs::SetInt("games_played_today", 5);
    sink->events.clear();
    TrackingEngine::TrackPlayerPlayGamePerDay();
    EXPECT_EQ(sink->events.at(0).name, "gamesStartPerDay:1");
    EXPECT_EQ(Engine::PlayerPrefs::GetString("LastPlayDateTime"), "2026-03-02T09:00:00");
}

TEST_F(TrackingEngineTest, DateTimeTextRoundTrips) {
    // A tick is 100 ns, so a second is 10,000,000 ticks. The second sample adds 23:59:59 to
    // 09:00:00 and lands on 08:59:59 of the next day, which takes the text across a date. Both are
    // whole seconds, since the text has no fraction. The int64_t keeps the product, about 8.6e11,
    // from overflowing an int.
    for (int64_t ticks :
         {TelemetryRig::kStartTicks, TelemetryRig::kStartTicks + int64_t{86399} * 10000000}) {
        auto text = TrackingEngine::DateTimeText(ticks);
        auto back = TrackingEngine::ParseDateTimeText(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, ticks);
    }
    // An empty text, a thirteenth month, a character after a complete time, and a plain word. The
    // third shows that the whole text has to match, not just its beginning.
    for (const char* bad : {"", "2026-13-01T00:00:00", "2026-01-01T00:00:00x", "yesterday"})
        EXPECT_FALSE(TrackingEngine::ParseDateTimeText(bad)) << bad;
}

}  // namespace
