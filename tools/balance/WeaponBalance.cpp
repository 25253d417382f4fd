/*
 * Measures how often the holder of a weapon beats the default weapon. Run expands the options into
 * cases and the cases into jobs, plays them in this process or split over forked workers, and adds
 * each outcome to the tally of its case. Both ways go through PlayJobs and differ in the sink that
 * receives the outcomes. Table then joins the two holders of a weapon and level into one row, with
 * rates and intervals from Wilson. The case index ties it all together, so cases and tallies must
 * keep the same order.
 */
#include "tools/balance/WeaponBalance.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/bot/FakeAiLearnStore.h"
#include "tools/balance/ForkedWorkers.h"

namespace Balance {

using Corvane::Core::WeaponType;

namespace {

struct Job {
    int32_t caseIndex;
    int32_t seed;
};

std::vector<Job> Jobs(const WeaponRunOptions& options, size_t caseCount) {
    std::vector<Job> jobs;
    // Every case gets the same seeds, and the seeds of a case lie next to each other: with 3
    // seeds, job 4 is case 1 with firstSeed + 1.
    for (size_t c = 0; c < caseCount; ++c)
        for (int k = 0; k < options.seeds; ++k)
            jobs.push_back({static_cast<int32_t>(c), options.firstSeed + k});
    return jobs;
}

std::string JsonLine(const WeaponCase& c, const BalanceReport& report) {
    return "{\"mode\": \"weapons\", \"case\": {\"weapon\": \"" + Corvane::Core::EnumName(c.weapon) +
           "\", \"level\": " + std::to_string(c.level) + ", \"holder\": \"" +
           (c.weaponOnLocal ? "local" : "bot") + "\"}, \"match\": " + report.ToJson() + "}\n";
}

// Plays every `stride`-th job from `first` on, in this process, with stored settings of its
// own; each match starts with nothing learned.
template <class Sink>
void PlayJobs(const WeaponRunOptions& options, const std::vector<WeaponCase>& cases,
              const std::vector<Job>& jobs, size_t first, size_t stride, Sink&& sink) {
    Engine::TemporarySettings settings;
    // Loaded once and lent to each match by pointer, so it has to outlive the loop.
    const Corvane::Gameplay::MatchTables tables = Corvane::Gameplay::MatchTables::Load();
    // Gives each job to exactly one worker and spreads a case over several of them: with a stride
    // of 3 and 8 jobs, first = 1 plays jobs 1, 4 and 7.
    for (size_t j = first; j < jobs.size(); j += stride) {
        Engine::PlayerPrefs::DeleteKey(Corvane::Gameplay::FakeAiLearnStore::Key);
        const WeaponCase& c = cases[static_cast<size_t>(jobs[j].caseIndex)];
        BalanceOptions match = WeaponBalance::OptionsFor(c, jobs[j].seed, options.skill);
        match.botReaction = options.botReaction;
        match.configuration = options.configuration;
        match.tables = &tables;
        BalanceReport report = BalanceMatch::Play(match);
        sink(WeaponBalance::Outcome(jobs[j].caseIndex, c, report), c, report);
    }
}

std::string Percent(double rate) {
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f", 100.0 * rate);
    return text;
}

std::string RateText(const WeaponTally& tally) {
    // Without matches there is no rate to show. The reference row meets this in its bot column,
    // which is never filled.
    if (tally.matches == 0) return "        -          ";
    WinRate r = tally.Rate();
    return Percent(r.rate) + " [" + Percent(r.low) + "," + Percent(r.high) + "]";
}

}  // namespace

void WeaponTally::Add(const WeaponOutcome& outcome) {
    ++matches;
    // Each comparison adds 0 or 1, so exactly one of wins, draws and losses grows per match. An
    // unfinished match is still counted under its result as well.
    wins += outcome.result > 0;
    draws += outcome.result == 0;
    losses += outcome.result < 0;
    unfinished += !outcome.finished;
    invariantFailures += !outcome.invariantsHeld;
    powerUpsStarted += outcome.powerUpsStarted;
    ghostsRemoved += outcome.ghostsRemoved;
    lengthSeconds += outcome.lengthSeconds;
}

void WeaponTally::Add(const WeaponTally& other) {
    matches += other.matches;
    wins += other.wins;
    draws += other.draws;
    losses += other.losses;
    unfinished += other.unfinished;
    invariantFailures += other.invariantFailures;
    powerUpsStarted += other.powerUpsStarted;
    ghostsRemoved += other.ghostsRemoved;
    lengthSeconds += other.lengthSeconds;
}

WinRate WeaponTally::Rate(double z) const {
    // With 100 wins and 20 draws in 200 matches, 110 goes in and the rate is 0.55.
    return WeaponBalance::Wilson(wins + 0.5 * draws, matches, z);
}

WinRate WeaponBalance::Wilson(double wins, int matches, double z) {
    // Nothing played means nothing known, so the interval covers the whole range.
    if (matches <= 0) return {0.0, 0.0, 1.0};
    double n = matches, p = wins / n, z2 = z * z;
    // The centre is drawn from p towards one half, more strongly for small n, and the width stays
    // above zero even when p is 0 or 1. For 100 wins in 200 matches at z = 1.96 the centre is 0.5
    // and the half width about 0.069, which gives 0.431 to 0.569.
    double centre = (p + z2 / (2.0 * n)) / (1.0 + z2 / n);
    double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / (1.0 + z2 / n);
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::vector<WeaponCase> WeaponBalance::Cases(const std::vector<WeaponType>& weapons,
                                             const std::vector<int>& levels) {
    // The reference holds index 0 whatever was asked for. Two weapons at levels 1 and 5 add 2 * 2
    // * 2 cases to it, 9 in all.
    std::vector<WeaponCase> cases{{WeaponType::Default, 1, true}};
    std::vector<WeaponType> chosen = weapons;
    if (chosen.empty())
        for (const auto& m : Corvane::Core::EnumInfo<WeaponType>::members)
            if (m.value != WeaponType::Default) chosen.push_back(m.value);
    for (WeaponType weapon : chosen) {
        // The reference already covers the default weapon, so asking for it by name adds no second
        // case.
        if (weapon == WeaponType::Default) continue;
        for (int level : levels)
            for (bool onLocal : {true, false})
                cases.push_back({weapon, level, onLocal});
    }
    return cases;
}

BalanceOptions WeaponBalance::OptionsFor(const WeaponCase& c, int32_t seed, float skill) {
    BalanceOptions options;
    options.seed = seed;
    options.skill = skill;
    // Only the holder's side is changed below; the other keeps what a fresh loadout gives it.
    Corvane::Gameplay::PowerUps::PowerUpLoadouts loadouts;
    (c.weaponOnLocal ? loadouts.localWeapon : loadouts.opponentWeapon) = c.weapon;
    (c.weaponOnLocal ? loadouts.localWeaponLevel : loadouts.opponentWeaponLevel) = c.level;
    // Set for the reference case too, so that it is played with fixed loadouts like the cases
    // compared with it.
    options.loadouts = loadouts;
    return options;
}

WeaponOutcome WeaponBalance::Outcome(int32_t caseIndex, const WeaponCase& c,
                                     const BalanceReport& report) {
    WeaponOutcome outcome;
    outcome.caseIndex = caseIndex;
    outcome.seed = report.seed;
    // Must be spelled as the report spells its winner, since the two are compared as text.
    const std::string holder = c.weaponOnLocal ? "local" : "bot";
    // The draw is tested first, because any other name that is not the holder's counts as a loss.
    outcome.result = report.winner == "draw" ? 0 : report.winner == holder ? 1 : -1;
    outcome.finished = report.endCause != "unfinished";
    outcome.invariantsHeld = report.endCount == 1 && report.hpOnlyFell && report.ghostsLeft == 0 &&
                             report.activeGhosts == 0;
    const auto& stats =
        c.weaponOnLocal ? report.powerUpReport.local : report.powerUpReport.opponent;
    outcome.powerUpsStarted = stats.started;
    outcome.ghostsRemoved = stats.ghostsRemoved;
    outcome.lengthSeconds = static_cast<float>(report.lengthSeconds);
    return outcome;
}

WeaponRunResult WeaponBalance::Run(const WeaponRunOptions& options) {
    WeaponRunResult result;
    result.cases = Cases(options.weapons, options.levels);
    result.tallies.assign(result.cases.size(), {});
    const std::vector<Job> jobs = Jobs(options, result.cases.size());
    std::ofstream json;
    if (!options.jsonFile.empty()) {
        json.open(options.jsonFile);
        if (!json) {
            result.error = "cannot write " + options.jsonFile;
            return result;
        }
    }

    // At least one worker, but no more than there are jobs: 8 asked for with 3 jobs gives 3. With
    // no jobs the result is 0, which takes the path in this process and plays nothing.
    const size_t workers =
        std::min<size_t>(static_cast<size_t>(std::max(options.jobs, 1)), jobs.size());
    if (workers <= 1) {
        PlayJobs(options, result.cases, jobs, 0, 1,
                 [&](const WeaponOutcome& o, const WeaponCase& c, const BalanceReport& r) {
                     result.tallies[static_cast<size_t>(o.caseIndex)].Add(o);
                     if (json) json << JsonLine(c, r);
                 });
        return result;
    }

    // Each worker writes its outcomes (and, asked, its match lines) to files of its own.
    std::string error = ForkedWorkers::Run(
        workers, 2,
        [&](size_t w, std::vector<std::ofstream>& out) {
            // Worker w starts at job w and steps by the number of workers. It writes its outcomes
            // out instead of adding them to the tallies, because its tallies are a copy that ends
            // with the process.
            PlayJobs(options, result.cases, jobs, w, workers,
                     [&](const WeaponOutcome& o, const WeaponCase& c, const BalanceReport& r) {
                         // Raw bytes will do because the same program reads them back.
                         // WeaponOutcome must stay free of strings, pointers and other members
                         // that cannot be copied byte by byte.
                         out[0].write(reinterpret_cast<const char*>(&o), sizeof o);
                         if (json) out[1] << JsonLine(c, r);
                     });
            return true;
        },
        [&](size_t, std::vector<std::ifstream>& in) {
            WeaponOutcome o;
            // Ends at the first record that cannot be read whole.
            while (in[0].read(reinterpret_cast<char*>(&o), sizeof o))
                if (o.caseIndex >= 0 && static_cast<size_t>(o.caseIndex) < result.tallies.size())
                    result.tallies[static_cast<size_t>(o.caseIndex)].Add(o);
            if (json) json << in[1].rdbuf();
        });
    if (!error.empty()) result.error = error;
    int played = 0;
    for (const WeaponTally& t : result.tallies)
        played += t.matches;
    // Catches matches lost although every worker reported success, and leaves an earlier error in
    // place.
    if (result.ok() && played != static_cast<int>(jobs.size()))
        result.error = "only " + std::to_string(played) + " of " + std::to_string(jobs.size()) +
                       " matches came back";
    return result;
}

std::string WeaponBalance::Table(const WeaponRunResult& result, float skill) {
    std::ostringstream out;
    char line[320];
    std::snprintf(line, sizeof line,
                  "weapons  skill %.2f  win rate %% of the weapon's holder against the default "
                  "weapon [95%% interval]\n",
                  skill);
    out << line;
    std::snprintf(line, sizeof line, "%-16s %5s | %-22s | %-22s | %-22s | %8s %8s %6s\n", "weapon",
                  "level", "held by the autoplayer", "held by the bot", "both", "ups/m", "kills/m",
                  "len s");
    out << line;
    // Rows in case order: the reference, then the two holders of each weapon and level.
    for (size_t i = 0; i < result.cases.size(); ++i) {
        const WeaponCase& c = result.cases[i];
        WeaponTally asLocal, asBot, both;
        if (c.weapon == WeaponType::Default) {
            asLocal = result.tallies[i];
        } else {
            // Cases held by the bot get no row of their own; they are merged into the row of the
            // matching autoplayer case.
            if (!c.weaponOnLocal) continue;
            asLocal = result.tallies[i];
            for (size_t j = 0; j < result.cases.size(); ++j)
                if (result.cases[j].weapon == c.weapon && result.cases[j].level == c.level &&
                    !result.cases[j].weaponOnLocal)
                    asBot.Add(result.tallies[j]);
        }
        both.Add(asLocal);
        both.Add(asBot);
        // At least 1, so that a row without matches prints zeros instead of dividing by zero.
        double n = std::max(both.matches, 1);
        std::snprintf(line, sizeof line, "%-16s %5d | %-22s | %-22s | %-22s | %8.2f %8.2f %6.1f\n",
                      Corvane::Core::EnumName(c.weapon).c_str(), c.level, RateText(asLocal).c_str(),
                      RateText(asBot).c_str(), RateText(both).c_str(), both.powerUpsStarted / n,
                      both.ghostsRemoved / n, both.lengthSeconds / n);
        out << line;
    }
    WeaponTally all;
    for (const WeaponTally& t : result.tallies)
        all.Add(t);
    std::snprintf(line, sizeof line,
                  "matches %d, unfinished %d, invariant failures %d (ups/m: power-ups the holder "
                  "started per match; kills/m: ghosts they removed)\n",
                  all.matches, all.unfinished, all.invariantFailures);
    out << line;
    return out.str();
}

}  // namespace Balance
