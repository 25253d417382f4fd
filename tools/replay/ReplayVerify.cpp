// replay_verify FOLDER...: every *.mfreplay file below the folders, played again as the web
// service plays an upload's record, with its own game configuration. Prints one JSON line per
// record that does not end as recorded, then a summary line: records, same, differing,
// unreadable, and the CPU milliseconds of one re-simulation (median, mean, largest). The status
// is 1 when any record differs or cannot be read.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/replay/GameResimulator.h"
#include "engine/core/Log.h"
#include "game/replay/RecordShelf.h"
#include "services/web/GameConfigFile.h"
#include "services/web/MatchVerification.h"

namespace {

// CPU time used so far by the calling thread, in milliseconds: 2 s and 500000000 ns give 2500.
// Only differences between two calls are useful. Time spent waiting, or on other threads, is not
// in it.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

// Loads the configuration and lists all files before it plays anything. A failure in either step
// ends the run with status 2, whereas a bad record is only counted and the run goes on.
int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::puts(
            "usage: replay_verify FOLDER...\n"
            "  plays every match record (*.mfreplay) below the folders again as the web\n"
            "  service does and reports those that end otherwise than recorded, and the CPU\n"
            "  time of one re-simulation");
        return argc < 2 ? 2 : 0;
    }
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    std::string error;
    auto config =
        Services::Web::GameConfigFile::Load(Services::Web::GameConfigFile::DefaultPath(), error);
    if (!config) {
        std::fprintf(stderr, "replay_verify: %s\n", error.c_str());
        return 2;
    }
    auto resimulator = Mirefall::Replay::MakeGameResimulator();
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        // The error code form reports a folder that cannot be read instead of throwing. The walk
        // stops at the first error and the run ends, so a partial list is never taken for a full
        // check.
        std::error_code ec;
        for (std::filesystem::recursive_directory_iterator it(argv[i], ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().extension() == Corvane::Gameplay::RecordShelf::Extension)
                files.push_back(it->path());
        if (ec) {
            std::fprintf(stderr, "replay_verify: %s: %s\n", argv[i], ec.message().c_str());
            return 2;
        }
    }
    // Directory order is unspecified; sorting makes the output order repeatable.
    std::sort(files.begin(), files.end());
    int same = 0, differing = 0, unreadable = 0;
    std::vector<double> costs;
    for (const auto& file : files) {
        auto record = Corvane::Gameplay::RecordShelf::Read(file, error);
        if (!record) {
            ++unreadable;
            std::printf("{\"record\": \"%s\", \"error\": \"%s\"}\n", file.c_str(), error.c_str());
            continue;
        }
        // Must come before the re-simulation, which would otherwise run with the record as it was
        // read. It lies outside the timed part.
        Services::Web::MatchVerification::UseServiceConfiguration(*record, *config);
        const double before = ThreadCpuMs();
        auto outcome = resimulator->Resimulate(*record, error);
        // Failed and differing replays count towards the cost too; unreadable records do not.
        costs.push_back(ThreadCpuMs() - before);
        // Both outcomes must exist and be equal. A record that holds no outcome therefore counts
        // as differing and prints null as recorded.
        if (outcome && record->outcome && *outcome == *record->outcome) {
            ++same;
            continue;
        }
        ++differing;
        // When the replay gives no outcome, its error text stands in as a quoted string. The
        // temporary strings live until the call ends, so their c_str() pointers stay valid.
        std::printf("{\"record\": \"%s\", \"recorded\": %s, \"replayed\": %s}\n", file.c_str(),
                    record->outcome ? record->outcome->ToJson().c_str() : "null",
                    outcome ? outcome->ToJson().c_str() : ("\"" + error + "\"").c_str());
    }
    // Sorted, the largest cost is last and the median in the middle. For an even number it is the
    // upper of the two: with 1, 2, 3, 4 index 2 gives 3.
    std::sort(costs.begin(), costs.end());
    double mean = 0;
    for (double c : costs)
        mean += c;
    if (!costs.empty()) mean /= static_cast<double>(costs.size());
    std::printf(
        "{\"records\": %zu, \"same\": %d, \"differing\": %d, \"unreadable\": %d, "
        "\"cpuMsPerReplay\": {\"median\": %.2f, \"mean\": %.2f, \"max\": %.2f}}\n",
        files.size(), same, differing, unreadable, costs.empty() ? 0.0 : costs[costs.size() / 2],
        mean, costs.empty() ? 0.0 : costs.back());
    return differing || unreadable ? 1 : 0;
}
