/*
 * Turns game moments into named events and passes them to the installed sinks, all through Emit,
 * which stamps the time. One moment may go out under several kinds, with a name for each. The sink
 * list is shared static state, while the first-launch flag and the daily play count live in stored
 * preferences. Clock readings are ticks since 0001-01-01; the helpers convert them to Unix seconds
 * or date text and back, so the stored play window can be compared with the current clock.
 */
#include "game/telemetry/TrackingEngine.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/backend/api/DeviceFacts.h"
#include "game/ui/SceneNames.h"

namespace Corvane::Logging {

namespace {

// This is 719,162 days of 86,400 seconds, the distance DaysFromCivil(1, 1, 1) gives as a negative
// day number.
constexpr int64_t kUnixEpochSeconds = 62'135'596'800;  // 0001-01-01 to 1970-01-01
constexpr int64_t kDaySeconds = 86'400;

int64_t NowTicks() {
    if (auto* rt = Engine::Runtime::Current()) return rt->clock().WallClockTicks();
    return Engine::SystemWallClockTicks();
}

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
    // Counting from 0000-03-01 puts the leap day at the end of the year. Day 20,812 becomes
    // 740,280: era 5, day 9,795 of the era, year 26, day 299 of that year, month index 9, which
    // gives 2026-12-25.
    z += 719468;
    // Integer division rounds towards zero, so negative days are shifted first to land in the
    // earlier 400-year era.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Month index 0 is March; 10 and 11 are January and February, which belong to the next civil
    // year, hence the extra one below.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// The inverse of CivilFromDays: January and February count as months 10 and 11 of the year before,
// and 2026-12-25 gives 20,812 again.
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Bounds are inclusive, so 20 is "11-20" and 21 is "21-30"; anything up to 10, zero included,
// falls in the first band.
const char* GhostBand(int balance) {
    if (balance <= 10) return "1-10";
    if (balance <= 20) return "11-20";
    if (balance <= 30) return "21-30";
    return "31+";
}

}  // namespace

std::vector<std::shared_ptr<IAnalyticsSink>>& TrackingEngine::Sinks() {
    static std::vector<std::shared_ptr<IAnalyticsSink>> sinks;
    return sinks;
}

void TrackingEngine::AddSink(std::shared_ptr<IAnalyticsSink> sink) {
    // Nulls are dropped here because Emit calls each sink without a check.
    if (sink) Sinks().push_back(std::move(sink));
}

void TrackingEngine::RemoveSink(const std::shared_ptr<IAnalyticsSink>& sink) {
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void TrackingEngine::ClearSinks() {
    Sinks().clear();
}

bool TrackingEngine::DevelopmentEnvironment() {
#ifdef MIREFALL_DEBUG
    return true;
#else
    return false;
#endif
}

bool TrackingEngine::EnableAnalytics() {
    const auto& settings = SDK::CorvaneSettings::Current();
    if (settings.OfflineMode()) return false;
    return settings.EnableAnalytics();
}

int64_t TrackingEngine::NowUnixSeconds() {
    return NowTicks() / Engine::TicksPerSecond - kUnixEpochSeconds;
}

std::string TrackingEngine::DateTimeText(int64_t wallClockTicks) {
    const int64_t seconds = wallClockTicks / Engine::TicksPerSecond - kUnixEpochSeconds;
    int64_t days = seconds / kDaySeconds;
    int64_t rest = seconds % kDaySeconds;
    // Before 1970 the remainder can be negative. Second -1 gives day 0 and rest -1, corrected to
    // day -1 and 86,399, which is 1969-12-31T23:59:59.
    if (rest < 0) {
        rest += kDaySeconds;
        --days;
    }
    int y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", y, m, d,
                  static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60));
    return text;
}

std::optional<int64_t> TrackingEngine::ParseDateTimeText(const std::string& text) {
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The final %c catches trailing text: an exact match fills six fields, while anything after
    // the seconds makes it seven and is rejected.
    if (std::sscanf(text.c_str(), "%d-%u-%uT%u:%u:%u%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    const int64_t seconds = DaysFromCivil(y, mo, d) * kDaySeconds + h * 3600 + mi * 60 + s;
    return (seconds + kUnixEpochSeconds) * Engine::TicksPerSecond;
}

// Sinks are called one after another before this returns, and each gets the same event. The
// analytics switch is not asked here, so an operation that must respect it checks first.
void TrackingEngine::Emit(AnalyticsKind kind, std::string name,
                          std::map<std::string, std::string> params, std::optional<double> value) {
    AnalyticsEvent event;
    event.kind = kind;
    event.name = std::move(name);
    event.params = std::move(params);
    event.value = value;
    event.time = NowUnixSeconds();
    // A copy: a sink may remove itself while it is told.
    auto sinks = Sinks();
    for (const auto& sink : sinks)
        sink->Send(event);
}

void TrackingEngine::Design(std::string name, std::optional<double> value) {
    Emit(AnalyticsKind::Design, std::move(name), {}, value);
}

// Position in the order login, menu, game, tutorial game; -1 without a runtime or in another
// scene.
int TrackingEngine::ActiveSceneIndex() {
    auto* rt = Engine::Runtime::Current();
    if (!rt) return -1;
    const std::string& active = rt->activeScene().name();
    const char* order[] = {Core::SceneNames::LoginScene, Core::SceneNames::MenuScene,
                           Core::SceneNames::GameScene, Core::SceneNames::TutorialGameScene};
    for (int i = 0; i < 4; ++i)
        if (active == order[i]) return i;
    return -1;
}

void TrackingEngine::TrackLaunch() {
    if (!EnableAnalytics()) return;
    // The flag is saved before the events go out, so later launches do not repeat them. With
    // analytics off the return above leaves it unset, and the first launch with analytics on
    // counts as the first.
    if (!Engine::PlainPrefs::HasKey("first_launch")) {
        Engine::PlainPrefs::SetInt("first_launch", 1);
        Engine::PlainPrefs::Save();
        Emit(AnalyticsKind::Attribution, "af_firstlaunch");
        Emit(AnalyticsKind::Facebook, "fb_firstlaunch");
        Emit(AnalyticsKind::App, "first_open");
    }
    Emit(AnalyticsKind::Attribution, "af_applaunch");
    Emit(AnalyticsKind::Facebook, "fb_mobile_activate_app");
    Emit(AnalyticsKind::App, "applaunch");
    Design("game_launch");
}

void TrackingEngine::TrackGamePlay() {
    if (!EnableAnalytics() || DevelopmentEnvironment()) return;
    Emit(AnalyticsKind::Attribution, "af_gameplay");
    Emit(AnalyticsKind::Facebook, "fb_gameplay");
    Emit(AnalyticsKind::App, "gameplay");
    Design("ga_gameplay");
}

void TrackingEngine::TrackGameplayCompletion(bool win, int occultDestroy, int occultDestroyed) {
    if (!EnableAnalytics()) return;
    const std::map<std::string, std::string> params = {
        {"occultDestroy", std::to_string(occultDestroy)},
        {"won", win ? "True" : "False"},
        {"occultDestroyed", std::to_string(occultDestroyed)}};
    auto withScene = params;
    withScene["sceneIndex"] = std::to_string(ActiveSceneIndex());
    Emit(AnalyticsKind::EngineGameOver, "gameOver", withScene);
    Emit(AnalyticsKind::App, "achieved_level", params);
    Emit(AnalyticsKind::Attribution, "af_level_achieved", params);
    Emit(AnalyticsKind::Facebook, "fb_mobile_level_achieved", params);
    Emit(AnalyticsKind::Progression, win ? "Complete" : "Fail",
         {{"progression01", std::to_string(occultDestroy)},
          {"progression02", std::to_string(occultDestroyed)}});
}

void TrackingEngine::TrackUploadScore() {
    if (!EnableAnalytics()) return;
    Emit(AnalyticsKind::Attribution, "af_uploadscore");
    Emit(AnalyticsKind::Facebook, "fb_uploadscore");
    Emit(AnalyticsKind::App, "upload_score");
}

void TrackingEngine::TrackWinAgainstBot(int playerLifeRemaining) {
    if (!EnableAnalytics()) return;
    Design("win:bot:playerLife=" + std::to_string(playerLifeRemaining));
}

void TrackingEngine::TrackLoseAgainstBot(int botLifeRemaining) {
    if (!EnableAnalytics()) return;
    Design("lose:bot:botLife=" + std::to_string(botLifeRemaining));
}

void TrackingEngine::TrackGhostReachesEnd(int otherGhostBalance) {
    if (!EnableAnalytics()) return;
    Design(std::string("ghost:end:") + GhostBand(otherGhostBalance));
}

// Counts games in a window of 24 hours that starts with its first game, not by calendar day. A
// window opened at 2026-12-25T09:05:30 still counts a game at 09:05:29 the next day; one at
// 09:05:30 opens a new window with count 1.
void TrackingEngine::TrackPlayerPlayGamePerDay() {
    if (!EnableAnalytics()) return;
    using Engine::PlayerPrefs;
    const int64_t now = NowTicks();
    const std::string nowText = DateTimeText(now);
    int count = 1;
    std::optional<int64_t> windowStart;
    if (PlayerPrefs::HasKey("LastPlayDateTime"))
        windowStart = ParseDateTimeText(PlayerPrefs::GetString("LastPlayDateTime"));
    if (!windowStart) {
        // No window yet, or a stored moment that cannot be read: this game opens one.
        PlayerPrefs::SetString("LastPlayDateTime", nowText);
        PlayerPrefs::SetInt("games_played_today", 1);
    } else if (!PlayerPrefs::HasKey("games_played_today")) {
        // A window without a count starts counting at 1 but keeps its start time.
        PlayerPrefs::SetInt("games_played_today", 1);
    } else if (*windowStart + kDaySeconds * Engine::TicksPerSecond <= now) {
        PlayerPrefs::SetInt("games_played_today", 1);
        PlayerPrefs::SetString("LastPlayDateTime", nowText);
    } else {
        count = PlayerPrefs::GetInt("games_played_today") + 1;
        PlayerPrefs::SetInt("games_played_today", count);
    }
    PlayerPrefs::Save();
    // The ninth game reports 9, the tenth and later ones 10+, which bounds the number of different
    // event names.
    Design("gamesStartPerDay:" + (count > 9 ? std::string("10+") : std::to_string(count)));
}

void TrackingEngine::TrackPlayerStartWeapon(int weaponId) {
    Design("startGame:" + std::to_string(weaponId));
}

void TrackingEngine::TrackFirstTutorialPassed() {
    if (!EnableAnalytics()) return;
    Design("ga_pass_first_tut");
}

void TrackingEngine::TrackOpenChestSuccessTutorial() {
    if (!EnableAnalytics()) return;
    Design("ga_pass_open_chest_tut");
}

void TrackingEngine::TrackFirstGameAfterTutorial() {
    if (!EnableAnalytics()) return;
    Design("ga_first_game_after_tut");
    Engine::PlayerPrefs::SetBool("TutorialJustEnded", false);
    Engine::PlayerPrefs::Save();
}

void TrackingEngine::TrackCoinsPurchase(int incrementAmount) {
    if (!EnableAnalytics()) return;
    // For 500 this is "500Coins", the item in both events; the resource event also carries the
    // amount as a numeric value.
    const std::string pack = std::to_string(incrementAmount) + "Coins";
    Emit(AnalyticsKind::EngineCustom, "un_purchase_coin",
         {{"pack", pack}, {"platform", SDK::DeviceFacts::Current().platform}});
    Emit(AnalyticsKind::Resource, "Source",
         {{"flow", "Source"},
          {"currency", "Coins"},
          {"amount", std::to_string(incrementAmount)},
          {"itemType", "InGame"},
          {"itemId", pack}},
         static_cast<double>(incrementAmount));
}

}  // namespace Corvane::Logging
