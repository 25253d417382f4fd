// duel_loss: how often the two phones of a room match end up with different views of it
// under packet loss. Plays whole matches between two autoplayers over the loopback room
// service on the virtual clock and prints one JSON line per loss rate.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "tools/roomload/LossDuel.h"

namespace {

void Usage() {
    std::printf(
        "usage: duel_loss [--matches N] [--loss R[,R...]] [--seed S] [--verbose]\n"
        "defaults: 40 matches per rate, rates 0.05,0.10,0.20, seed 1\n"
        "prints per rate the share of matches whose two views disagree on the winner, the hit\n"
        "points, the end cause or the ghosts sent, and each disagreeing pair of results\n");
}

// Replaces out with the rates in text. It returns false for a part that is empty, has other text
// after the number, or is below 0 or above 0.9. By then out may hold the earlier parts, so the
// caller must not use it after a failure.
bool ParseRates(const std::string& text, std::vector<double>& out) {
    out.clear();
    size_t start = 0;
    // The <= lets a trailing comma produce one more, empty part, so "0.1," is refused.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
        char* end = nullptr;
        double rate = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0' || rate < 0.0 || rate > 0.9) return false;
        out.push_back(rate);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !out.empty();
}

// With no match played the share is 0, which avoids dividing by zero.
double Share(int count, int of) {
    return of > 0 ? static_cast<double>(count) / of : 0.0;
}

}  // namespace

// Plays the same seeds at each loss rate, so the rates are compared on equal terms. Status 2 means
// a bad option and 1 that some match could not be played; disagreements alone leave it at 0.
int main(int argc, char** argv) {
    long matches = 40, seed = 1;
    std::vector<double> rates = {0.05, 0.10, 0.20};
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that lacks its value matches none of the branches that need one and ends up in
        // the last, which reports it as incomplete.
        bool hasValue = i + 1 < argc;
        char* end = nullptr;
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (arg == "--matches" && hasValue) {
            matches = std::strtol(argv[++i], &end, 10);
            // An empty value is read as 0 and fails the lower limit.
            if (*end != '\0' || matches < 1 || matches > 10000) {
                std::fprintf(stderr, "duel_loss: --matches takes 1 to 10000\n");
                return 2;
            }
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || seed < 1 || seed > 1'000'000) {
                std::fprintf(stderr, "duel_loss: --seed takes 1 to 1000000\n");
                return 2;
            }
        } else if (arg == "--loss" && hasValue) {
            if (!ParseRates(argv[++i], rates)) {
                std::fprintf(stderr,
                             "duel_loss: --loss takes rates from 0 to 0.9, comma separated\n");
                return 2;
            }
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            std::fprintf(stderr, "duel_loss: unknown or incomplete option '%s'\n", arg.c_str());
            Usage();
            return 2;
        }
    }
    Engine::Log::SetConsoleLevel(verbose ? Engine::LogLevel::Info : Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    int failures = 0;
    for (double rate : rates) {
        int played = 0, any = 0, winner = 0, hp = 0, cause = 0, ghosts = 0;
        for (long k = 0; k < matches; ++k) {
            // Seeds go up in steps of two: seed 1 plays 1, 3, 5 and so on. The largest, 1000000 +
            // 2 * 9999, fits easily in 32 bits.
            auto s = static_cast<int32_t>(seed + 2 * k);
            Mirefall::LossDuelResult r = Mirefall::LossDuel::Play(rate, s);
            if (!r.played) {
                // A match that could not be played is left out of played, so the shares are taken
                // over completed matches only. failures adds up over all rates.
                ++failures;
                std::fprintf(stderr, "duel_loss: loss %.2f seed %d: %s\n", rate, s,
                             r.error.c_str());
                continue;
            }
            ++played;
            // One match can count in several columns, so they need not add up to the share in
            // "disagree". With 3 of 40 matches disagreeing, that share is 0.075.
            any += r.Disagrees();
            winner += r.WinnerDisagrees();
            hp += r.HpDisagrees();
            cause += r.EndCauseDisagrees();
            ghosts += r.GhostsSentDisagree();
            // The details go to stderr, which leaves one JSON line per rate on stdout.
            if (r.Disagrees())
                std::fprintf(stderr, "loss %.2f seed %d\n  creator %s\n  joiner  %s\n", rate, s,
                             r.creator.ToJson().c_str(), r.joiner.ToJson().c_str());
        }
        std::printf(
            "{\"loss\": %.2f, \"matches\": %d, \"disagree\": %.3f, \"winner\": %.3f, \"hp\": %.3f, "
            "\"endCause\": %.3f, \"ghostsSent\": %.3f}\n",
            rate, played, Share(any, played), Share(winner, played), Share(hp, played),
            Share(cause, played), Share(ghosts, played));
        // Shows each rate's line as soon as it is done, even when stdout is a pipe or a file.
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
