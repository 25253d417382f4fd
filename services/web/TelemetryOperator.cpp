/*
 * Queues push messages and builds a plain-text report from the telemetry tables. SendPush stores a
 * row that PushPoll later hands to the client polling with the same account and token. Report runs
 * its queries one after the other and writes each section into one stream; matches and win rates
 * come from a single pass over the events. Times are seconds since 1970, and days are whole UTC
 * days obtained by division.
 */
#include "services/web/TelemetryOperator.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "common/records/EnumNames.h"
#include "common/records/SharedTypes.h"

namespace Services::Web {

namespace {

constexpr int64_t kDay = 86'400;

// Takes a day number, not seconds: day 19723 gives 2024-01-01.
std::string Day(int64_t day) {
    std::time_t t = static_cast<std::time_t>(day * kDay);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// Ids come from event names, so they may be anything. The limit of three digits keeps std::stoi
// from overflowing, and an id that is no number or no known member is shown as it is, such as
// "weapon 999x".
std::string WeaponName(const std::string& id) {
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 3)
        return "weapon " + id;
    const auto type = static_cast<Corvane::Core::WeaponType>(std::stoi(id));
    for (const auto& m : Corvane::Core::EnumInfo<Corvane::Core::WeaponType>::members)
        if (m.value == type) return std::string(m.name);
    return "weapon " + id;
}

// The game numbers the scene a game over happened in: login 0, menu 1, match 2, first-run
// match 3. The first-run match starts without telling its weapon (only ordinary starts do),
// and against a scripted opponent, so it has a row of its own.
constexpr const char* kFirstRunSceneIndex = "3";
constexpr const char* kFirstRunRow = "first-run match";

// An empty whole gives 0.0% instead of a division by zero; 3 of 8 gives 37.5%.
std::string Percent(int64_t part, int64_t whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", whole ? 100.0 * part / whole : 0.0);
    return text;
}

}  // namespace

// Refused input leaves ok false and a reason in error. The sizes are in bytes, not characters.
TelemetryOperator::PushResult TelemetryOperator::SendPush(Store::Database& db, int64_t accountId,
                                                          const std::string& body,
                                                          const std::string& deeplink,
                                                          const std::string& campaignId,
                                                          int64_t now) {
    PushResult result;
    if (body.empty() || body.size() > 1024) {
        result.error = "the message needs 1 to 1024 bytes of text";
        return result;
    }
    if (deeplink.size() > 2048 || campaignId.size() > 128) {
        result.error = "the deep link or campaign id is too long";
        return result;
    }
    // The token is read and the message stored in one transaction. Returning early from the lambda
    // writes nothing.
    db.Transact([&](Store::Connection& c) {
        auto rows = c.Execute("SELECT fcm_id FROM accounts WHERE id = ?", {accountId});
        if (rows.Empty()) {
            result.error = "no account " + std::to_string(accountId);
            return;
        }
        const std::string token = rows.rows[0].Text(0);
        if (token.empty()) {
            result.error = "account " + std::to_string(accountId) + " has no push token";
            return;
        }
        // The token is copied into the row, and PushPoll compares it, so a message stays bound to
        // the token the account had at this moment. The delivered_at column is not set and stays
        // NULL, which marks the message as waiting.
        auto added = c.Execute(
            "INSERT INTO push_messages (account_id, fcm_id, body, deeplink, campaign_id, "
            "created_at) VALUES (?, ?, ?, ?, ?, ?) RETURNING id",
            {accountId, token, body, deeplink, campaignId, now});
        result.id = added.rows.at(0).Int(0);
        result.ok = true;
    });
    return result;
}

// The window includes today, so days = 1 means since midnight UTC. With now at noon on 2024-01-01
// (day 19723) and days = 7, it starts at day 19717, which is 2023-12-26.
std::string TelemetryOperator::Report(Store::Database& db, int64_t now, int days) {
    const int64_t since = (now / kDay - (days - 1)) * kDay;
    std::ostringstream out;
    out << "Analytics from " << Day(since / kDay) << " to " << Day(now / kDay) << " (UTC)\n";

    out << "\nDaily active players (installs that sent anything)\n";
    // Days without events give no row and do not appear in the list.
    auto active = db.Query(
        "SELECT event_time / 86400, COUNT(DISTINCT install_id) FROM analytics_events WHERE "
        "event_time >= ? GROUP BY 1 ORDER BY 1",
        {since});
    if (active.Empty()) out << "  none\n";
    for (const auto& row : active.rows)
        out << "  " << Day(row.Int(0)) << "  " << row.Int(1) << "\n";

    // Matches: a start is the game-analytics "ga_gameplay", an end the engine's game over; the
    // weapon of an end is that of the install's latest "startGame:" before it.
    std::map<int64_t, std::pair<int64_t, int64_t>> perDay;         // day -> started, finished
    std::map<std::string, std::pair<int64_t, int64_t>> perWeapon;  // weapon -> played, won
    // Filled while the rows are walked, so at each game over it holds the weapon from the last
    // start already seen for that install. The order of the query matters for this, and a start
    // before the window is not seen: its game over counts as "unknown".
    std::map<std::string, std::string> weaponOf;                   // install -> weapon id
    auto matches = db.Query(
        "SELECT install_id, kind, name, params, event_time FROM analytics_events WHERE "
        "event_time >= ? AND ((kind = 'design' AND (name = 'ga_gameplay' OR name LIKE "
        "'startGame:%')) OR kind = 'engine_game_over') ORDER BY id",
        {since});
    for (const auto& row : matches.rows) {
        const std::string install = row.Text(0), kind = row.Text(1), name = row.Text(2);
        const int64_t day = row.Int(4) / kDay;
        if (kind == "design" && name == "ga_gameplay") {
            ++perDay[day].first;
        } else if (kind == "design") {
            // "startGame:4" leaves "4". This only records the weapon; started matches are counted
            // by ga_gameplay alone, or an ordinary match would count twice.
            weaponOf[install] = name.substr(std::string("startGame:").size());
        } else {
            ++perDay[day].second;
            // Broken JSON gives a discarded value instead of an exception. It is not an object, so
            // the match counts as finished but not won.
            auto params = nlohmann::json::parse(row.Text(3), nullptr, false);
            const bool won = params.is_object() && params.value("won", "") == "True";
            auto found = weaponOf.find(install);
            const bool firstRun =
                params.is_object() && params.value("sceneIndex", "") == kFirstRunSceneIndex;
            // The first-run test comes first, because the install may already have a weapon noted
            // from an ordinary start.
            auto& tally = perWeapon[firstRun                  ? kFirstRunRow
                                    : found == weaponOf.end() ? "unknown"
                                                              : WeaponName(found->second)];
            ++tally.first;
            if (won) ++tally.second;
        }
    }
    out << "\nMatches per day\n";
    if (perDay.empty()) out << "  none\n";
    for (const auto& [day, counts] : perDay)
        out << "  " << Day(day) << "  started " << counts.first << "  finished " << counts.second
            << "\n";
    out << "\nWin rate per weapon (finished matches)\n";
    if (perWeapon.empty()) out << "  none\n";
    for (const auto& [weapon, tally] : perWeapon) {
        char line[128];
        std::snprintf(line, sizeof line, "  %-16s %5lld played %5lld won  %s\n", weapon.c_str(),
                      static_cast<long long>(tally.first), static_cast<long long>(tally.second),
                      Percent(tally.second, tally.first).c_str());
        out << line;
    }

    out << "\nTutorial funnel (installs)\n";
    const std::pair<const char*, const char*> steps[] = {
        {"first launch", "first_open"},
        {"first tutorial passed", "ga_pass_first_tut"},
        {"chest tutorial passed", "ga_pass_open_chest_tut"},
        {"first game after tutorial", "ga_first_game_after_tut"}};
    // Below zero means that no step has been counted yet. The first step becomes the base for all
    // percentages: with 200 first launches and 150 installs past the tutorial, the lines show
    // 100.0% and 75.0%.
    int64_t first = -1;
    // Each step is counted on its own within the window. An install that launched earlier can
    // appear in a later step only, so a share may exceed 100%.
    for (const auto& [label, name] : steps) {
        auto rows = db.Query(
            "SELECT COUNT(DISTINCT install_id) FROM analytics_events WHERE name = ? AND "
            "event_time >= ?",
            {std::string(name), since});
        const int64_t count = rows.rows.at(0).Int(0);
        if (first < 0) first = count;
        char line[128];
        std::snprintf(line, sizeof line, "  %-28s %5lld  %s\n", label,
                      static_cast<long long>(count), Percent(count, first).c_str());
        out << line;
    }

    out << "\nPurchases (coins bought with gems)\n";
    auto purchases = db.Query(
        "SELECT params FROM analytics_events WHERE kind = 'engine_custom' AND name = "
        "'un_purchase_coin' AND event_time >= ? ORDER BY id",
        {since});
    std::map<std::string, int64_t> packs;
    for (const auto& row : purchases.rows) {
        auto params = nlohmann::json::parse(row.Text(0), nullptr, false);
        // Purchases with broken parameters or no pack are still counted, under "?".
        ++packs[params.is_object() ? params.value("pack", "?") : "?"];
    }
    // SUM over no rows is NULL; COALESCE turns it into 0 for the line below.
    auto coins = db.Query(
        "SELECT COALESCE(SUM(value), 0) FROM analytics_events WHERE kind = 'resource' AND name = "
        "'Source' AND event_time >= ?",
        {since});
    if (packs.empty()) out << "  none\n";
    for (const auto& [pack, count] : packs)
        out << "  " << pack << "  x" << count << "\n";
    out << "  coins bought in all: " << static_cast<long long>(coins.rows.at(0).Real(0)) << "\n";

    // Crash reports have no event time, so the window applies to when they were received.
    auto crashes = db.Query("SELECT COUNT(*) FROM crash_reports WHERE received_at >= ?", {since});
    out << "\nCrash reports received: " << crashes.rows.at(0).Int(0) << "\n";
    return out.str();
}

}  // namespace Services::Web
