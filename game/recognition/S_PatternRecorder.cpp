/*
 * Measures recognition rates over repeated random trials and writes them to two text files.
 * TestBatchButtonClick groups the store's samples by category and hands them to TestBatch. For
 * each training size, TestBatch draws a training set, classifies one sample left out of it per
 * category through S_Recognizer::BatchTestClassify, and writes one data line per test and one rate
 * per category. The training set holds pointers into the categories passed in, so they are valid
 * only as long as those are.
 */
#include "game/recognition/S_PatternRecorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "game/recognition/PatternsUtils.h"
#include "game/recognition/S_Recognizer.h"

namespace PatternRecognition {

namespace {

// Reads the steady clock, which does not run backwards, so the difference of two values is a true
// duration. The value is not a calendar time.
long long TickCountMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Fixed(0.5, 3) gives 0.500. A text longer than 63 characters is cut by snprintf instead of
// overrunning the buffer.
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

S_PatternRecorder::Categories S_PatternRecorder::GroupByCategory(
    const std::vector<PointCloudGestureTemplate>& samples) {
    Categories groups;
    for (const PointCloudGestureTemplate& t : samples) {
        const std::string category = PatternsUtils::ParseName(t.TemplateName());
        // A linear search in a vector keeps the groups in order of first appearance, where a
        // std::map would sort them by name.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g.first == category; });
        if (it == groups.end()) {
            groups.emplace_back(category, std::vector<PointCloudGestureTemplate>{});
            // Adding a group can move the vector's storage and invalidate the iterator, so it is
            // taken again from the end.
            it = groups.end() - 1;
        }
        it->second.push_back(t);
    }
    return groups;
}

std::vector<std::filesystem::path> S_PatternRecorder::TestBatchButtonClick() {
    // A store set through SetDataManager takes precedence over the live one.
    const C_DataManager* store = _dataManager ? _dataManager : C_DataManager::Instance();
    if (!store || store->GetAllBatchTestSamples().empty()) {
        Engine::Log::Warning("Empty batch samples in C_DataManager");
        return {};
    }
    return TestBatch(1, "medium", GroupByCategory(store->GetAllBatchTestSamples()),
                     std::filesystem::current_path());
}

// Gives the 1-based position of the first name in the same category, or -1 when there is none. If
// the first match is the third name, i is 2 and the result is 3. It is a rank only if the names
// come best first.
int S_PatternRecorder::FirstCorrect(const std::string& name,
                                    const std::vector<std::string>& names) {
    const std::string category = PatternsUtils::ParseName(name);
    for (size_t i = 0; i < names.size(); ++i)
        if (PatternsUtils::ParseName(names[i]) == category) return static_cast<int>(i) + 1;
    return -1;
}

std::vector<std::filesystem::path> S_PatternRecorder::TestBatch(int subject,
                                                                const std::string& speed,
                                                                const Categories& categories,
                                                                const std::filesystem::path& dir) {
    // One start value goes into both file names, which shows which main and data reports belong
    // together.
    const long long start = TickCountMs();
    const std::filesystem::path mainPath =
        dir / ("geometric_main_" + std::to_string(start) + ".txt");
    const std::filesystem::path dataPath =
        dir / ("geometric_data_" + std::to_string(start) + ".txt");
    // Binary mode keeps each line end as the single character written, also on platforms that
    // would otherwise translate it.
    std::ofstream mainFile(mainPath, std::ios::binary | std::ios::trunc);
    std::ofstream dataFile(dataPath, std::ios::binary | std::ios::trunc);
    if (!mainFile || !dataFile) {
        Engine::Log::Error("S_PatternRecorder: cannot write the reports in " + dir.string());
        return {};
    }
    mainFile << "Subject = " << subject << ", Recognizer = geometric, Speed = " << speed
             << ", StartTime(ms) = " << start << "\n";
    mainFile << "Subject Recognizer Speed NumTraining GestureType RecognitionRate\n\n";
    dataFile << "Subject = " << subject << ", Recognizer = geometric, Speed = " << speed
             << ". StartTime(ms) = " << start << "\n";
    dataFile << "Correct? NumTrain Tested 1stCorrect Pts Ms Angle: (NBestNames) [NBestScores]\n\n";

    // Every category is meant to hold as many samples as the first; one that holds fewer
    // would be read past its end, so the test runs on the smallest count instead.
    int n = categories.empty() ? 0 : static_cast<int>(categories.front().second.size());
    // Counts of 10, 8 and 12 leave n at 8, so indices drawn up to n - 1 exist in every category.
    for (const auto& [category, samples] : categories) {
        if (static_cast<int>(samples.size()) < n) {
            Engine::Log::Warning("S_PatternRecorder: " + category + " has only " +
                                 std::to_string(samples.size()) + " samples, testing with " +
                                 std::to_string(samples.size()) + " per category");
            n = static_cast<int>(samples.size());
        }
    }
    // T stops at n - 1 so that a category has a sample left to test: with n = 5 it runs from 1 to
    // 4. With n at 0 or 1 the loop is skipped and the reports hold only their headers and closing
    // lines.
    for (int T = 1; T < n; ++T) {
        std::vector<int> correct(categories.size(), 0);
        for (int trial = 0; trial < NumRandomTests; ++trial) {
            _gestures.clear();
            _gestures.reserve(256);
            std::set<std::string> trained;
            for (const auto& [category, samples] : categories) {
                for (int index : PatternsUtils::Random(0, n - 1, T)) {
                    const PointCloudGestureTemplate& t = samples[static_cast<size_t>(index)];
                    // A table by name: a second template of the same name replaces the first.
                    if (trained.insert(t.TemplateName()).second) _gestures.push_back(&t);
                }
            }
            // Testing waits until all categories have added their training samples, because each
            // tested sample has to compete against the whole set.
            for (size_t k = 0; k < categories.size(); ++k) {
                const auto& [category, samples] = categories[k];
                // Looks at all samples, not just the first n, and compares by name: a sample that
                // shares its name with a trained one is left out as well.
                std::vector<int> untested;
                for (int i = 0; i < static_cast<int>(samples.size()); ++i)
                    if (!trained.count(samples[static_cast<size_t>(i)].TemplateName()))
                        untested.push_back(i);
                // When every name of a category has been drawn there is nothing to test, and
                // Random would get an upper limit of -1.
                if (untested.empty()) continue;
                // Random picks a position in untested, and the value stored there is the index
                // into samples.
                const PointCloudGestureTemplate& tested =
                    samples[static_cast<size_t>(untested[static_cast<size_t>(
                        PatternsUtils::Random(0, static_cast<int>(untested.size()) - 1))])];
                const NBestList result =
                    S_Recognizer::BatchTestClassify(tested.Points(), _gestures);
                const bool isCorrect = category == PatternsUtils::ParseName(result.Name());
                dataFile << (isCorrect ? 1 : 0) << " " << T << " " << tested.TemplateName() << " "
                         << FirstCorrect(tested.TemplateName(), result.Names()) << " " << -1 << " "
                         << tested.PointCount() << " " << Fixed(-1.0, 1) << " " << -1 << " : ("
                         << result.NamesString() << ") [" << result.ScoresString() << "]\n";
                if (isCorrect) ++correct[k];
            }
        }
        for (size_t k = 0; k < categories.size(); ++k) {
            // The cast avoids integer division, which would give 0 for anything below 100 hits.
            // With 87 hits the rate is written as 0.870.
            const double rate = static_cast<double>(correct[k]) / NumRandomTests;
            mainFile << subject << " geometric " << speed << " " << T << " " << categories[k].first
                     << " " << Fixed(rate, 3) << "\n";
        }
    }
    const long long end = TickCountMs();
    // Rounds to hundredths of a minute: 90500 ms is 1.5083 minutes, which becomes 150.83, then
    // 151, then 1.51.
    const double minutes = std::round(static_cast<double>(end - start) / 60000.0 * 100.0) / 100.0;
    const std::string tail =
        "\nEndTime(ms) = " + std::to_string(end) + ", Minutes = " + Fixed(minutes, 2);
    mainFile << tail;
    dataFile << tail;
    return {mainPath, dataPath};
}

}  // namespace PatternRecognition
