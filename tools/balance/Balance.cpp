// The balance report: for each skill level, many headless matches of the autoplayer against
// the learning bot, with the win rate and the distribution of match lengths. "fresh" starts
// every match with no learning stored; "learned" lets the bot keep learning from match to
// match, as it would against one player over many games.
//
// With --weapons it reports instead how often each power-up weapon wins against the default
// weapon (at average skill unless --skills says otherwise), held by either side, with
// confidence intervals. In every mode the matches run in up to eight worker processes
// (--jobs; a learning bot's series stays whole in one of them). --config plays with
// another game configuration file instead of the authored one, to try tuning values.
//
//   mirefall_balance [--seeds N] [--first-seed S] [--skills 0,0.5,1] [--mode fresh|learned|both]
//                    [--bot-reaction MIN,MAX] [--json FILE] [--config FILE]
//                    [--jobs J] [--weapons [--weapon-set A,B] [--levels 1,5]]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/records/DataFiles.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/bot/FakeAiLearnStore.h"
#include "tools/balance/BalanceMatch.h"
#include "tools/balance/ForkedWorkers.h"
#include "tools/balance/WeaponBalance.h"

namespace {

// Returns the exit status, so main can leave with a single return statement. The message goes to
// stderr and keeps the report on stdout free of it.
int Fail(const std::string& message) {
    std::fprintf(stderr, "mirefall_balance: %s\n", message.c_str());
    return 2;
}

// Accepts the text only if all of it is a number: "12x" and "" both fail. A number too large for
// long comes back as the nearest limit of long, so callers must check the range themselves. The
// output is overwritten even on failure.
bool ParseInt(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && end != text && *end == '\0';
}

// Both bounds are inclusive. An empty item fails, so "0,,1" is refused, and so is an empty list.
// On failure the output may hold the items read so far, so the caller must not go on to use it.
bool ParseNumbers(const std::string& text, std::vector<float>& out, float low, float high) {
    std::stringstream in(text);
    std::string item;
    out.clear();
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        float value = std::strtof(item.c_str(), &end);
        if (!end || end == item.c_str() || *end != '\0' || value < low || value > high)
            return false;
        out.push_back(value);
    }
    return !out.empty();
}

// Caps both the default worker count and --jobs. The --jobs error message and the comment at the
// top spell out the number, so they have to change with it.
constexpr int kMostJobs = 8;

// Levels keep the order they were given in, and a repeated level stays in the list twice.
bool ParseLevels(const std::string& text, std::vector<int>& out) {
    std::stringstream in(text);
    std::string item;
    out.clear();
    while (std::getline(in, item, ',')) {
        long level = 0;
        if (!ParseInt(item.c_str(), level) || level < 1 || level > 50) return false;
        out.push_back(static_cast<int>(level));
    }
    return !out.empty();
}

// The default weapon is refused because it is what the power-up weapons are measured against. A
// single unknown name fails the whole list.
bool ParseWeapons(const std::string& text, std::vector<Corvane::Core::WeaponType>& out) {
    std::stringstream in(text);
    std::string item;
    out.clear();
    while (std::getline(in, item, ',')) {
        auto weapon = Corvane::Core::EnumFromName<Corvane::Core::WeaponType>(item);
        if (!weapon || *weapon == Corvane::Core::WeaponType::Default) return false;
        out.push_back(*weapon);
    }
    return !out.empty();
}

// Interpolates between the two nearest ranks. For 10, 20, 30, 40 and p = 0.25 the index is 0.75,
// which gives 10 + 10 * 0.75 = 17.5. At p = 1 the upper rank is held at the last element. The
// values are taken by copy, so sorting leaves the caller's order alone.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    double index = p * static_cast<double>(values.size() - 1);
    auto low = static_cast<size_t>(index);
    size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (index - static_cast<double>(low));
}

// What the summary needs of one match, small and flat so a worker process can hand it back.
struct MatchFacts {
    // Workers write this struct as raw bytes and the parent reads it back the same way, so its
    // fields must stay plain values. A string or pointer added here would not survive the trip.
    int64_t order = 0;    // the match's place in a run of one process
    int8_t winner = 0;    // 1 local, -1 bot, 0 draw or none
    int8_t endCause = 0;  // 1 hit points, 2 time, 3 unfinished, 0 other
    bool invariantsHeld = true;
    float lengthSeconds = 0.0f;
    int32_t localKills = 0, botKills = 0, strokes = 0, localMisses = 0;

    static MatchFacts Of(const Balance::BalanceReport& r, int64_t order) {
        MatchFacts f;
        f.order = order;
        f.winner = r.winner == "local" ? 1 : r.winner == "bot" ? -1 : 0;
        // An unlisted cause becomes 0 and enters none of the three counts in Summary, so those can
        // add up to less than the number of matches.
        f.endCause = r.endCause == "hit points"   ? 1
                     : r.endCause == "time"       ? 2
                     : r.endCause == "unfinished" ? 3
                                                  : 0;
        // A sound match ended exactly once, never gave hit points back, and left no ghost behind
        // by either of the two counts.
        f.invariantsHeld =
            r.endCount == 1 && r.hpOnlyFell && r.ghostsLeft == 0 && r.activeGhosts == 0;
        f.lengthSeconds = static_cast<float>(r.lengthSeconds);
        f.localKills = r.localKills;
        f.botKills = r.botKills;
        f.strokes = r.strokes;
        f.localMisses = r.localMisses;
        return f;
    }
};

// Totals for one mode at one skill. Sums are kept while adding and turned into averages and shares
// in Print.
struct Summary {
    int matches = 0, wins = 0, losses = 0, draws = 0, byHp = 0, byTime = 0, unfinished = 0;
    int decidedBefore60 = 0, invariantFailures = 0;
    double localKills = 0, botKills = 0, strokes = 0, strokesMissed = 0;
    // All lengths are kept, not a running sum, because the percentiles need the whole
    // distribution.
    std::vector<double> lengths;

    // The comparisons add 0 or 1. Since winner is 1, -1 or 0, each match lands in exactly one of
    // wins, losses and draws.
    void Add(const MatchFacts& r) {
        ++matches;
        wins += r.winner == 1;
        losses += r.winner == -1;
        draws += r.winner == 0;
        byHp += r.endCause == 1;
        byTime += r.endCause == 2;
        unfinished += r.endCause == 3;
        // A match that ran out of time is not counted as decided, however short it was.
        if (r.endCause == 1 && r.lengthSeconds < 60.0f) ++decidedBefore60;
        if (!r.invariantsHeld) ++invariantFailures;
        localKills += r.localKills;
        botKills += r.botKills;
        strokes += r.strokes;
        strokesMissed += r.localMisses;
        lengths.push_back(r.lengthSeconds);
    }

    void Print(const char* mode, float skill) const {
        // At least 1, so a summary without matches prints zeros instead of dividing by zero.
        double n = std::max(matches, 1);
        // The share of strokes that hit nothing is taken over the strokes of all matches together,
        // so matches with many strokes weigh more: 30 of 100 and 0 of 20 give 25%, not 15%.
        std::printf(
            "%-8s skill %.2f  matches %d  win %.1f%%  loss %.1f%%  draw %.1f%%  | ended by hp %d, "
            "by time %d, unfinished %d | length s: min %.0f p10 %.0f p25 %.0f median %.0f p75 %.0f "
            "p90 %.0f max %.0f | decided < 60 s: %d (%.1f%%) | kills %.1f vs %.1f, strokes %.1f "
            "(%.0f%% hit nothing) | invariant failures %d\n",
            mode, skill, matches, 100.0 * wins / n, 100.0 * losses / n, 100.0 * draws / n, byHp,
            byTime, unfinished, Percentile(lengths, 0.0), Percentile(lengths, 0.1),
            Percentile(lengths, 0.25), Percentile(lengths, 0.5), Percentile(lengths, 0.75),
            Percentile(lengths, 0.9), Percentile(lengths, 1.0), decidedBefore60,
            100.0 * decidedBefore60 / n, localKills / n, botKills / n, strokes / n,
            strokes > 0 ? 100.0 * strokesMissed / strokes : 0.0, invariantFailures);
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    long seeds = 200, firstSeed = 1;
    std::vector<float> skills{0.0f, 0.5f, 1.0f};
    std::string mode = "both", jsonFile, configFile;
    std::optional<std::pair<float, float>> botReaction;
    bool weapons = false, skillsGiven = false;
    std::vector<Corvane::Core::WeaponType> weaponSet;
    std::vector<int> levels{1, 5};
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into one
    // worker. Sixteen threads give eight workers.
    long jobs = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostJobs);
    // An option that takes a value checks hasValue before it steps i forward, so argv is not read
    // past its end. The next argument is taken as the value whatever it looks like, and a repeated
    // option overrides the earlier one.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--seeds") {
            if (!hasValue || !ParseInt(argv[++i], seeds) || seeds < 1 || seeds > 100000)
                return Fail("--seeds needs a whole number from 1 to 100000");
        } else if (arg == "--first-seed") {
            // With at most 100000 seeds, the highest seed played is 1000000000 + 99999, which
            // still fits the int32_t it is cast to.
            if (!hasValue || !ParseInt(argv[++i], firstSeed) || firstSeed < 0 ||
                firstSeed > 1000000000)
                return Fail("--first-seed needs a whole number from 0 to 1000000000");
        } else if (arg == "--skills") {
            if (!hasValue || !ParseNumbers(argv[++i], skills, 0.0f, 1.0f))
                return Fail("--skills needs a comma-separated list of numbers from 0 to 1");
            // Remembered because --weapons has a default skill of its own, which must not replace
            // a list the user gave.
            skillsGiven = true;
        } else if (arg == "--mode") {
            if (!hasValue) return Fail("--mode needs fresh, learned or both");
            mode = argv[++i];
            if (mode != "fresh" && mode != "learned" && mode != "both")
                return Fail("--mode needs fresh, learned or both");
        } else if (arg == "--bot-reaction") {
            // ParseNumbers checks each number by itself, so the count and the order of the pair
            // are checked here. Equal ends are allowed and give a fixed value.
            std::vector<float> range;
            if (!hasValue || !ParseNumbers(argv[++i], range, 0.05f, 30.0f) || range.size() != 2 ||
                range[0] > range[1])
                return Fail("--bot-reaction needs MIN,MAX seconds, MIN at most MAX");
            botReaction = std::pair{range[0], range[1]};
        } else if (arg == "--json") {
            if (!hasValue) return Fail("--json needs a file name");
            jsonFile = argv[++i];
        } else if (arg == "--config") {
            if (!hasValue) return Fail("--config needs a file name");
            configFile = argv[++i];
        } else if (arg == "--weapons") {
            weapons = true;
        } else if (arg == "--weapon-set") {
            if (!hasValue || !ParseWeapons(argv[++i], weaponSet))
                return Fail("--weapon-set needs a comma-separated list of power-up weapon names");
        } else if (arg == "--levels") {
            if (!hasValue || !ParseLevels(argv[++i], levels))
                return Fail("--levels needs a comma-separated list of levels from 1 to 50");
        } else if (arg == "--jobs") {
            if (!hasValue || !ParseInt(argv[++i], jobs) || jobs < 1 || jobs > kMostJobs)
                return Fail("--jobs needs a whole number from 1 to 8");
        } else if (arg == "--help" || arg == "-h") {
            std::puts(
                "usage: mirefall_balance [--seeds N] [--first-seed S] [--skills 0,0.5,1] "
                "[--mode fresh|learned|both] [--bot-reaction MIN,MAX] [--json FILE]\n"
                "                        [--config FILE] [--jobs J] [--weapons [--weapon-set A,B] "
                "[--levels 1,5]]");
            return 0;
        } else {
            return Fail("unknown argument " + arg + " (see --help)");
        }
    }
    // Stays null without --config and is handed on like that. The file is read before the JSON
    // file is opened, so a bad configuration does not cost the user an earlier report.
    std::shared_ptr<const Corvane::Core::GameConfiguration> configuration;
    if (!configFile.empty()) {
        auto read = Corvane::Core::ReadRecordFile<Corvane::Core::GameConfiguration>(configFile);
        if (!read.ok()) return Fail("cannot use the configuration: " + read.error);
        // A key the record does not know is most likely a typing slip in a tuning value.
        if (!read.warnings.empty())
            return Fail("cannot use the configuration " + configFile + ": " + read.warnings[0]);
        configuration =
            std::make_shared<const Corvane::Core::GameConfiguration>(std::move(*read.value));
    }
    // The weapon report is complete in this branch and returns from it. The modes, units and
    // summaries further down belong to the skill report.
    if (weapons) {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
        if (!skillsGiven) skills = {0.5f};
        // The loop hands the same file name to each run, so one file cannot serve several skills.
        if (skills.size() > 1 && !jsonFile.empty())
            return Fail("--json with --weapons takes a single skill");
        for (float skill : skills) {
            Balance::WeaponRunOptions options;
            options.weapons = weaponSet;
            options.levels = levels;
            options.seeds = static_cast<int>(seeds);
            options.firstSeed = static_cast<int32_t>(firstSeed);
            options.skill = skill;
            options.botReaction = botReaction;
            options.jobs = static_cast<int>(jobs);
            options.jsonFile = jsonFile;
            options.configuration = configuration;
            Balance::WeaponRunResult result = Balance::WeaponBalance::Run(options);
            // Printed before the error is looked at, so what a failed run did produce is still
            // shown ahead of the message.
            std::fputs(Balance::WeaponBalance::Table(result, skill).c_str(), stdout);
            // Shows the table while the next skill is still being played, and leaves no buffered
            // text for a later forked process to inherit.
            std::fflush(stdout);
            if (!result.ok()) return Fail(result.error);
        }
        return 0;
    }
    std::ofstream json;
    if (!jsonFile.empty()) {
        // Opened before any match is played, so an unwritable path fails at once and not after a
        // long run.
        json.open(jsonFile);
        if (!json) return Fail("cannot write " + jsonFile);
    }
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);

    std::vector<std::string> modes;
    if (mode == "fresh" || mode == "both") modes.push_back("fresh");
    if (mode == "learned" || mode == "both") modes.push_back("learned");
    // The units a worker takes whole: a fresh match stands alone, but a learning bot's series
    // must run in order in one process. Matches are numbered in the order one process would
    // play them, so the report reads the same however many workers played it.
    struct Unit {
        size_t mode, skill;
        // Counted from 0 within the series and added to firstSeed later, so these are not seeds
        // themselves.
        long first, count;
    };
    // With 200 seeds, three skills and both modes this makes 600 fresh units of one match and 3
    // learned units of 200, 603 in all.
    std::vector<Unit> units;
    for (size_t m = 0; m < modes.size(); ++m)
        for (size_t s = 0; s < skills.size(); ++s) {
            if (modes[m] == "fresh")
                for (long k = 0; k < seeds; ++k)
                    units.push_back({m, s, k, 1});
            else
                units.push_back({m, s, 0, seeds});
        }
    // Loaded once, before any worker is forked. The matches share it by pointer, so it must live
    // until the last one is over.
    const Corvane::Gameplay::MatchTables tables = Corvane::Gameplay::MatchTables::Load();
    // Plays every stride-th unit starting at first: of four workers, worker 1 takes units 1, 5, 9
    // and so on. Starts from 0 to stride - 1 together cover each unit exactly once. The sink gets
    // each match as soon as it is over.
    auto play = [&](size_t first, size_t stride, auto&& sink) {
        for (size_t u = first; u < units.size(); u += stride) {
            const Unit& unit = units[u];
            // Never the player's own stored settings: a folder of its own per unit.
            Engine::TemporarySettings settings;
            for (long k = unit.first; k < unit.first + unit.count; ++k) {
                // In learned mode the key is left alone, so what the bot stored in match k is
                // there for match k + 1. The temporary settings last for the whole unit, which
                // keeps one series' learning apart from the next.
                if (modes[unit.mode] == "fresh")
                    Engine::PlayerPrefs::DeleteKey(Corvane::Gameplay::FakeAiLearnStore::Key);
                Balance::BalanceOptions options;
                // Both modes and all skills play the same seeds, so their rows differ by the
                // setting and not by the draw of seeds.
                options.seed = static_cast<int32_t>(firstSeed + k);
                options.skill = skills[unit.skill];
                options.botReaction = botReaction;
                options.configuration = configuration;
                options.tables = &tables;
                Balance::BalanceReport report = Balance::BalanceMatch::Play(options);
                // Runs through modes, then skills, then matches. With 200 seeds and three skills,
                // match 7 of the second mode at the third skill gets (1 * 3 + 2) * 200 + 7 = 1007.
                int64_t order =
                    (static_cast<int64_t>(unit.mode) * static_cast<int64_t>(skills.size()) +
                     static_cast<int64_t>(unit.skill)) *
                        seeds +
                    k;
                // One match per line. The parent reads the lines back with getline, so the
                // report's own JSON must not contain a line break.
                std::string line = "{\"mode\": \"" + modes[unit.mode] +
                                   "\", \"match\": " + report.ToJson() + "}\n";
                sink(MatchFacts::Of(report, order), line);
            }
        }
    };
    std::vector<std::pair<MatchFacts, std::string>> played;
    // More workers than units would leave some idle. A learned run at a single skill is one unit
    // and so plays in this process, whatever --jobs says.
    size_t workers = std::min<size_t>(static_cast<size_t>(jobs), units.size());
    if (workers <= 1) {
        play(0, 1, [&](const MatchFacts& f, const std::string& line) {
            played.emplace_back(f, json ? line : std::string());
        });
    } else {
        // Each worker has two streams, the raw facts and the JSON lines. Both are written in the
        // same order, so the n-th record belongs to the n-th line.
        std::string error = Balance::ForkedWorkers::Run(
            workers, 2,
            [&](size_t w, std::vector<std::ofstream>& out) {
                play(w, workers, [&](const MatchFacts& f, const std::string& line) {
                    out[0].write(reinterpret_cast<const char*>(&f), sizeof f);
                    if (json) out[1] << line;
                });
                return true;
            },
            [&](size_t, std::vector<std::ifstream>& in) {
                MatchFacts f;
                // A record cut off at the end fails the read and is dropped, which the count of
                // matches below then notices.
                while (in[0].read(reinterpret_cast<char*>(&f), sizeof f)) {
                    std::string line;
                    // getline removes the line break, so it is put back to match the text of the
                    // run without workers.
                    if (json && std::getline(in[1], line)) line += "\n";
                    played.emplace_back(f, line);
                }
            });
        if (!error.empty()) return Fail(error);
        // Guards the report against missing matches: 200 seeds, two modes and three skills must
        // give 1200.
        if (played.size() != static_cast<size_t>(seeds) * modes.size() * skills.size())
            return Fail("only " + std::to_string(played.size()) + " matches came back");
    }
    // Results arrive grouped by worker, with the units interleaved among them. The order numbers
    // are unique, so the sorted result is the same for any number of workers.
    std::sort(played.begin(), played.end(),
              [](const auto& a, const auto& b) { return a.first.order < b.first.order; });
    // Runs on across both loops and is not reset: each summary takes the next block of seeds
    // matches. This works because the loops nest in the same way as the order number, modes
    // outside and skills inside.
    size_t next = 0;
    for (const std::string& m : modes) {
        for (float skill : skills) {
            Summary summary;
            for (long k = 0; k < seeds && next < played.size(); ++k, ++next) {
                summary.Add(played[next].first);
                if (json) json << played[next].second;
            }
            summary.Print(m.c_str(), skill);
        }
    }
    return 0;
}
