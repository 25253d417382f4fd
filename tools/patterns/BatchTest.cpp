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

using namespace PatternRecognition;

int main(int argc, char** argv) {
    std::string folder = C_DataManager::DefaultFolder();
    std::filesystem::path out = std::filesystem::current_path();
    int subject = 1;
    std::string speed = "medium";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc)
            folder = std::string(argv[++i]) + "/patterns";
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--subject" && i + 1 < argc)
            subject = std::atoi(argv[++i]);
        else if (a == "--speed" && i + 1 < argc)
            speed = argv[++i];
        else if (a == "--seed" && i + 1 < argc)
            PatternsUtils::SeedRandom(static_cast<uint32_t>(std::atoi(argv[++i])));
        else {
            std::cerr << "usage: pattern_batch [--assets DIR] [--out DIR] [--subject N] [--speed "
                         "TEXT] [--seed N]\n";
            return 2;
        }
    }
    C_DataManager store;
    std::string error;
    if (!store.LoadFromFolder(folder, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    if (store.GetAllBatchTestSamples().empty()) {
        std::cerr << "Empty batch samples in C_DataManager\n";
        return 1;
    }
    std::filesystem::create_directories(out);
    S_PatternRecorder recorder;
    const auto reports = recorder.TestBatch(
        subject, speed, S_PatternRecorder::GroupByCategory(store.GetAllBatchTestSamples()), out);
    if (reports.empty()) return 1;
    for (const auto& p : reports)
        std::cout << p.string() << "\n";
    return 0;
}
