// pattern_batch: the recogniser's batch test over the store's batch samples. Writes
// geometric_main_<ms>.txt and geometric_data_<ms>.txt into the output folder (default: the
// current folder) and prints their paths.
//
//   pattern_batch [--assets DIR] [--out DIR] [--subject N] [--speed TEXT] [--seed N]

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "game/recognition/C_DataManager.h"
#include "game/recognition/PatternsUtils.h"
#include "game/recognition/S_PatternRecorder.h"
#include "tools/patterns/ToolArgs.h"

using namespace PatternRecognition;

// Exit status 2 means an unknown option, 1 that the store could not be loaded, held no batch
// samples or yielded no reports, and 0 that the report paths were printed.
int main(int argc, char** argv) {
    std::string folder = C_DataManager::DefaultFolder();
    std::filesystem::path out = std::filesystem::current_path();
    int subject = 1;
    std::string speed = "medium";
    const char* const usage =
        "usage: pattern_batch [--assets DIR] [--out DIR] [--subject N] [--speed TEXT] [--seed N]\n"
        "Runs the batch test over the store's batch samples and writes its two reports.\n";
    const char* tool = "pattern_batch";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string text;
        int seed = 0;
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        } else if (a == "--assets") {
            OptionValue(tool, argc, argv, i, folder);
            // --assets names the parent of the patterns folder, whereas the default folder is used
            // exactly as returned.
            folder += "/patterns";
        } else if (a == "--out") {
            OptionValue(tool, argc, argv, i, text);
            out = text;
        } else if (a == "--subject")
            OptionValue(tool, argc, argv, i, subject);
        else if (a == "--speed")
            OptionValue(tool, argc, argv, i, speed);
        else if (a == "--seed") {
            OptionValue(tool, argc, argv, i, seed);
            // Seeding happens while the options are read, so it precedes the loading and the test
            // whatever the option order. A negative seed wraps around: -1 becomes 4294967295.
            PatternsUtils::SeedRandom(static_cast<uint32_t>(seed));
        } else {
            std::cerr << tool << ": unknown option " << a << "\n" << usage;
            return 2;
        }
    }
    C_DataManager store;
    std::string error;
    if (!store.LoadFromFolder(folder, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    // Tested before the output folder is created, so a store without samples leaves nothing behind
    // on disk.
    if (store.GetAllBatchTestSamples().empty()) {
        std::cerr << "Empty batch samples in C_DataManager\n";
        return 1;
    }
    // Creates missing parent folders as well, and an existing folder is no error.
    std::filesystem::create_directories(out);
    S_PatternRecorder recorder;
    const auto reports = recorder.TestBatch(
        subject, speed, S_PatternRecorder::GroupByCategory(store.GetAllBatchTestSamples()), out);
    if (reports.empty()) return 1;
    // Only the paths go to standard output here, one per line, while errors go to standard error,
    // so a script can read the result directly.
    for (const auto& p : reports)
        std::cout << p.string() << "\n";
    return 0;
}
