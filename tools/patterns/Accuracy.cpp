// pattern_accuracy: measures the shipped store on strokes it has never seen. Every symbol is
// drawn with seeds the templates never used and a wider spread of sloppiness, then classified
// the way a match does: against four distinct symbols on the board, once with the drawn symbol
// among them (it must be recognised) and once without (nothing may fire). Straight lines,
// flicks and scribbles are classified against random boards (nothing should fire). Every
// classification is repeated on the plain reference path, which must agree exactly.
//
//   pattern_accuracy [--assets DIR] [--strokes N] [--spread MAX] [--calibrate] [--seed-base N]
//                    [--write-limits FRACTION]
//
// --calibrate prints, per symbol, the distances of its own strokes to its nearest template
// (g: 95th, 99th, 99.5th percentile, largest) and of the other symbols' strokes (i: smallest,
// 1st and 3rd percentile). --write-limits sets every maxRecognitionScore in catalogue.json to
// g99.5 + FRACTION * (i1 - g99.5) (the midpoint where the two overlap); run it with a seed
// base other than the one the rates are then measured on.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/recognition/C_DataManager.h"
#include "game/recognition/S_Recognizer.h"
#include "game/recognition/synth/StrokeSynth.h"

using namespace PatternRecognition;

namespace {

constexpr int32_t HeldOutSeedBase = 2000000;  // the limits are calibrated on another base

struct Tally {
    int tried = 0;
    int hit = 0;
};

double Percent(int part, int whole) {
    return whole ? 100.0 * part / whole : 0.0;
}

std::vector<std::string> DrawBoard(std::mt19937& g, const std::vector<std::string>& symbols,
                                   const std::string* must, const std::string* never) {
    std::vector<std::string> pool;
    for (const auto& s : symbols)
        if ((!must || s != *must) && (!never || s != *never)) pool.push_back(s);
    std::shuffle(pool.begin(), pool.end(), g);
    std::vector<std::string> board(pool.begin(), pool.begin() + (must ? 3 : 4));
    if (must) board.push_back(*must);
    std::shuffle(board.begin(), board.end(), g);
    return board;
}

double Quantile(std::vector<float> v, double q) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t i =
        std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = C_DataManager::DefaultFolder();
    int strokes = 250;
    float spread = 1.0f;
    bool calibrate = false;
    int32_t seedBase = HeldOutSeedBase;
    float writeLimits = -1.0f;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc)
            folder = std::string(argv[++i]) + "/patterns";
        else if (a == "--strokes" && i + 1 < argc)
            strokes = std::atoi(argv[++i]);
        else if (a == "--spread" && i + 1 < argc)
            spread = static_cast<float>(std::atof(argv[++i]));
        else if (a == "--calibrate")
            calibrate = true;
        else if (a == "--seed-base" && i + 1 < argc)
            seedBase = std::atoi(argv[++i]);
        else if (a == "--write-limits" && i + 1 < argc) {
            writeLimits = static_cast<float>(std::atof(argv[++i]));
            calibrate = true;
        } else {
            std::cerr << "usage: pattern_accuracy [--assets DIR] [--strokes N] [--spread MAX] "
                         "[--calibrate] [--seed-base N] [--write-limits FRACTION]\n";
            return 2;
        }
    }
    C_DataManager store;
    std::string error;
    if (!store.LoadFromFolder(folder, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    const auto& catalogue = store.GetAllPatternsInfo();
    const std::vector<std::string>& symbols = StrokeSynth::SymbolNames();

    std::map<std::string, Tally> onBoard, offBoard, junk;
    int mismatches = 0, classifications = 0;
    std::vector<double> micros;
    auto classify = [&](const std::vector<Engine::Vector2>& stroke,
                        const std::vector<std::string>& board) {
        const auto samples = store.GetPointSampleFilterByPattern(board);
        const auto t0 = std::chrono::steady_clock::now();
        const MyResult fast = S_Recognizer::Classify(stroke, samples, true, catalogue);
        const auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        const MyResult plain = S_Recognizer::ClassifyReference(stroke, samples, true, catalogue);
        ++classifications;
        if (!(fast == plain)) {
            ++mismatches;
            std::printf("MISMATCH fast (%s %.9g) reference (%s %.9g)\n", fast.matchedSample.c_str(),
                        fast.score, plain.matchedSample.c_str(), plain.score);
        }
        return fast;
    };

    // Per category: the nearest template distance of its own strokes and of other strokes.
    std::map<std::string, std::vector<float>> genuine, impostor, nullOfGenuine;

    for (size_t si = 0; si < symbols.size(); ++si) {
        const std::string& symbol = symbols[si];
        for (int i = 0; i < strokes; ++i) {
            const int32_t seed = seedBase + static_cast<int32_t>(si) * 100000 + i;
            std::mt19937 g(static_cast<uint32_t>(seed));
            const float s = std::uniform_real_distribution<float>(0.0f, spread)(g);
            const auto stroke = StrokeSynth::Generate(symbol, seed, s);

            Tally& on = onBoard[symbol];
            ++on.tried;
            const MyResult a = classify(stroke, DrawBoard(g, symbols, &symbol, nullptr));
            if (a.matchedSample == symbol)
                ++on.hit;
            else if (calibrate)
                std::printf("miss %s seed %d s %.2f -> '%s' %.3f\n", symbol.c_str(), seed, s,
                            a.matchedSample.c_str(), a.score);

            Tally& off = offBoard[symbol];
            ++off.tried;
            const MyResult b = classify(stroke, DrawBoard(g, symbols, nullptr, &symbol));
            if (b.IsMatch()) ++off.hit;

            if (calibrate) {
                const std::vector<Point> prepared = S_Recognizer::PrepareCandidate(stroke, true);
                std::map<std::string, float> nearest;
                for (const auto& t : store.GetAllSamples()) {
                    const float d = S_Recognizer::GreedyCloudMatch(prepared, t.Points());
                    auto [it, fresh] = nearest.emplace(t.Category(), d);
                    if (!fresh) it->second = std::min(it->second, d);
                }
                for (const auto& [category, d] : nearest) {
                    if (category == "Null")
                        nullOfGenuine[symbol].push_back(d);
                    else if (category == symbol)
                        genuine[category].push_back(d);
                    else
                        impostor[category].push_back(d);
                }
            }
        }
    }
    for (size_t ki = 0; ki < StrokeSynth::JunkNames().size(); ++ki) {
        const std::string& kind = StrokeSynth::JunkNames()[ki];
        for (int i = 0; i < strokes; ++i) {
            const int32_t seed = seedBase + 5000000 + static_cast<int32_t>(ki) * 100000 + i;
            std::mt19937 g(static_cast<uint32_t>(seed));
            const float s = std::uniform_real_distribution<float>(0.0f, spread)(g);
            const auto stroke = StrokeSynth::Generate(kind, seed, s);
            Tally& t = junk[kind];
            ++t.tried;
            const MyResult r = classify(stroke, DrawBoard(g, symbols, nullptr, nullptr));
            if (r.IsMatch()) ++t.hit;
        }
    }

    // The stored batch samples too (stored y up, handed over y down as a stroke would be),
    // against a board and against the whole store.
    int batchChecked = 0;
    {
        std::vector<const PointCloudGestureTemplate*> all;
        for (const auto& t : store.GetAllSamples())
            all.push_back(&t);
        std::mt19937 g(99);
        for (const auto& sample : store.GetAllBatchTestSamples()) {
            std::vector<Engine::Vector2> stroke;
            for (const Point& p : sample.Points())
                stroke.push_back({p.x, -p.y});
            const std::string category = PatternsUtils::ParseName(sample.TemplateName());
            classify(stroke, DrawBoard(g, symbols, &category, nullptr));
            const MyResult fast = S_Recognizer::Classify(stroke, all, true, catalogue);
            const MyResult plain = S_Recognizer::ClassifyReference(stroke, all, true, catalogue);
            ++classifications;
            if (!(fast == plain)) ++mismatches;
            ++batchChecked;
        }
    }

    std::printf("%-13s %10s %12s\n", "symbol", "recognised", "fired-off");
    Tally allOn, allOff;
    for (const auto& symbol : symbols) {
        const Tally& on = onBoard[symbol];
        const Tally& off = offBoard[symbol];
        allOn.tried += on.tried, allOn.hit += on.hit;
        allOff.tried += off.tried, allOff.hit += off.hit;
        std::printf("%-13s %9.1f%% %11.1f%%\n", symbol.c_str(), Percent(on.hit, on.tried),
                    Percent(off.hit, off.tried));
    }
    std::printf("%-13s %9.2f%% %11.2f%%   (%d strokes per symbol, sloppiness 0..%.2f)\n", "ALL",
                Percent(allOn.hit, allOn.tried), Percent(allOff.hit, allOff.tried), strokes,
                spread);
    for (const auto& kind : StrokeSynth::JunkNames())
        std::printf("%-13s fired %.1f%% of %d\n", kind.c_str(),
                    Percent(junk[kind].hit, junk[kind].tried), junk[kind].tried);
    std::sort(micros.begin(), micros.end());
    std::printf(
        "median %.1f us per classification (board of four), %d classifications "
        "(%d batch samples among them), %d differ from the reference path\n",
        micros[micros.size() / 2], classifications, batchChecked * 2, mismatches);

    if (calibrate) {
        std::printf("\n%-13s %7s %7s %7s %7s | %7s %7s %7s | null-nearer\n", "category", "g95",
                    "g99", "g99.5", "gmax", "imin", "i1", "i3");
        for (const auto& symbol : symbols) {
            int nullNearer = 0;
            for (size_t k = 0; k < genuine[symbol].size(); ++k)
                if (nullOfGenuine[symbol][k] <= genuine[symbol][k]) ++nullNearer;
            std::printf("%-13s %7.3f %7.3f %7.3f %7.3f | %7.3f %7.3f %7.3f | %d\n", symbol.c_str(),
                        Quantile(genuine[symbol], 0.95), Quantile(genuine[symbol], 0.99),
                        Quantile(genuine[symbol], 0.995), Quantile(genuine[symbol], 1.0),
                        Quantile(impostor[symbol], 0.0), Quantile(impostor[symbol], 0.01),
                        Quantile(impostor[symbol], 0.03), nullNearer);
        }
    }
    if (writeLimits >= 0.0f) {
        const std::string path = folder + "/catalogue.json";
        std::ifstream in(path);
        nlohmann::ordered_json catalogueJson = nlohmann::ordered_json::parse(in, nullptr, false);
        if (catalogueJson.is_discarded() || !catalogueJson.contains("patterns")) {
            std::cerr << "pattern_accuracy: cannot read " << path << "\n";
            return 1;
        }
        for (auto& entry : catalogueJson["patterns"]) {
            const std::string name = entry.value("patternCategoryName", "");
            if (genuine[name].empty() || impostor[name].empty()) continue;
            const double g = Quantile(genuine[name], 0.995), im = Quantile(impostor[name], 0.01);
            const double limit = im > g ? g + writeLimits * (im - g) : (g + im) / 2;
            entry["maxRecognitionScore"] = std::round(limit * 100.0) / 100.0;
        }
        std::ofstream(path, std::ios::trunc) << catalogueJson.dump(2) << "\n";
        std::printf("limits written to %s\n", path.c_str());
    }
    const bool passed = Percent(allOn.hit, allOn.tried) >= 98.0 &&
                        Percent(allOff.hit, allOff.tried) <= 3.0 && mismatches == 0;
    std::printf("%s\n", passed ? "PASS" : "FAIL");
    return passed ? 0 : 1;
}
