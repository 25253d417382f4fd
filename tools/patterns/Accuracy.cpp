// pattern_accuracy: measures the shipped store on strokes it has never seen. Every symbol is
// drawn with seeds the templates never used and a wider spread of sloppiness, then classified
// the way a match does: against four distinct symbols on the board, once with the drawn symbol
// among them (it must be recognised) and once without (nothing may fire). Straight lines,
// flicks and scribbles are classified against random boards (nothing should fire). Every
// classification is repeated on the plain reference path, which must agree exactly.
//
//   pattern_accuracy [--assets DIR] [--strokes N] [--spread MAX] [--calibrate] [--seed-base N]
//                    [--write-limits FRACTION]
//   pattern_accuracy --human [DIR] [--folds K] [--target-off P] [--target-other P]
//   [--target-generated P] [--reference-every N]
//                    [--write-human-limits] [--skip-missing] [--verbose]
//
// --human measures on strokes drawn by people (HumanAccuracy: cross-validated by person) and
// the generated strokes beside them; --write-human-limits sets the catalogue's limits from
// every person by the same rule.
//
// --calibrate prints, per symbol, the distances of its own strokes to its nearest template
// (g: 95th, 99th, 99.5th percentile, largest) and of the other symbols' strokes (i: smallest,
// 1st and 3rd percentile). --write-limits sets every maxRecognitionScore in catalogue.json to
// g99.5 + FRACTION * (i1 - g99.5) (the midpoint where the two overlap); run it with a seed
// base other than the one the rates are then measured on.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "game/recognition/C_DataManager.h"
#include "game/recognition/S_Recognizer.h"
#include "game/recognition/synth/HumanStrokes.h"
#include "game/recognition/synth/StrokeSynth.h"
#include "tools/patterns/CheckedClassifier.h"
#include "tools/patterns/Figures.h"
#include "tools/patterns/HumanAccuracy.h"
#include "tools/patterns/ToolArgs.h"

using namespace PatternRecognition;

namespace {

constexpr int32_t HeldOutSeedBase = 2000000;  // the limits are calibrated on another base
constexpr int Skipped = 77;                   // CTest's "skipped"

const char* const Usage =
    "usage: pattern_accuracy [--assets DIR] [--strokes N] [--spread MAX] [--calibrate]\n"
    "                        [--seed-base N] [--write-limits FRACTION]\n"
    "       pattern_accuracy --human [DIR] [--folds K] [--target-off P] [--target-other P] "
    "[--target-generated P] [--reference-every N] [--goal-recognised P]\n"
    "                        [--write-human-limits] [--skip-missing] [--verbose] [--strokes N]\n"
    "                        [--distances FILE.tsv]\n"
    "Measures the template store on strokes it has never seen: generated ones, or with --human\n"
    "strokes drawn by people (default DIR ../shared/human-strokes beside the repository),\n"
    "cross-validated by person. Exit 0 when the figures pass, 1 when not.\n";

struct Options {
    std::string folder = C_DataManager::DefaultFolder();
    int strokes = 250;
    float spread = 1.0f;
    bool calibrate = false;
    int32_t seedBase = HeldOutSeedBase;
    float writeLimits = -1.0f;
    bool human = false;
    bool writeHumanLimits = false;
    bool skipMissing = false;
    std::string distances;
    // The share of on-board strokes a pass needs; the goal is 97, a guard may ask for what holds.
    float goalRecognised = 97.0f;
    HumanAccuracyOptions humanOptions;
};

struct GeneratedFigures {
    double recognised = 0;
    double firedOff = 0;
    int mismatches = 0;
};

// Rewrites the limits in the folder's catalogue.json, keeping everything else as it stands.
bool WriteLimits(const std::string& folder, const std::map<std::string, float>& limits) {
    const std::string path = folder + "/catalogue.json";
    std::ifstream in(path);
    nlohmann::ordered_json catalogueJson = nlohmann::ordered_json::parse(in, nullptr, false);
    if (catalogueJson.is_discarded() || !catalogueJson.contains("patterns")) {
        std::cerr << "pattern_accuracy: cannot read " << path << "\n";
        return false;
    }
    for (auto& entry : catalogueJson["patterns"]) {
        const auto it = limits.find(entry.value("patternCategoryName", ""));
        if (it != limits.end())
            entry["maxRecognitionScore"] = std::round(it->second * 100.0) / 100.0;
    }
    std::ofstream(path, std::ios::trunc) << catalogueJson.dump(2) << "\n";
    std::printf("limits written to %s\n", path.c_str());
    return true;
}

GeneratedFigures RunGenerated(const C_DataManager& store, const Options& o) {
    const int strokes = o.strokes;
    const float spread = o.spread;
    const bool calibrate = o.calibrate;
    const int32_t seedBase = o.seedBase;
    const float writeLimits = o.writeLimits;
    const std::string& folder = o.folder;
    GeneratedFigures figures;
    const auto& catalogue = store.GetAllPatternsInfo();
    const std::vector<std::string>& symbols = StrokeSynth::SymbolNames();

    std::map<std::string, Tally> onBoard, offBoard, junk;
    CheckedClassifier checked;
    auto classify = [&](const std::vector<Engine::Vector2>& stroke,
                        const std::vector<std::string>& board) {
        return checked(stroke, store.GetPointSampleFilterByPattern(board), catalogue);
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
            checked(stroke, all, catalogue);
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
        std::printf("%-13s %9.1f%% %11.1f%%\n", symbol.c_str(), on.Percent(), off.Percent());
    }
    std::printf("%-13s %9.2f%% %11.2f%%   (%d strokes per symbol, sloppiness 0..%.2f)\n", "ALL",
                allOn.Percent(), allOff.Percent(), strokes, spread);
    for (const auto& kind : StrokeSynth::JunkNames())
        std::printf("%-13s fired %.1f%% of %d\n", kind.c_str(), junk[kind].Percent(),
                    junk[kind].tried);
    std::printf(
        "median %.1f us per classification (board of four), %d classifications "
        "(%d batch samples among them), %d differ from the reference path\n",
        checked.MedianMicros(), checked.classifications, batchChecked * 2, checked.mismatches);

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
        std::map<std::string, float> limits;
        for (const auto& symbol : symbols) {
            if (genuine[symbol].empty() || impostor[symbol].empty()) continue;
            const double g = Quantile(genuine[symbol], 0.995),
                         im = Quantile(impostor[symbol], 0.01);
            limits[symbol] = static_cast<float>(im > g ? g + writeLimits * (im - g) : (g + im) / 2);
        }
        if (!WriteLimits(folder, limits)) figures.mismatches = -1;
    }
    figures.recognised = allOn.Percent();
    figures.firedOff = allOff.Percent();
    if (figures.mismatches == 0) figures.mismatches = checked.mismatches;
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const char* tool = "pattern_accuracy";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return 0;
        } else if (a == "--assets") {
            OptionValue(tool, argc, argv, i, o.folder);
            o.folder += "/patterns";
        } else if (a == "--strokes")
            OptionValue(tool, argc, argv, i, o.strokes);
        else if (a == "--spread")
            OptionValue(tool, argc, argv, i, o.spread);
        else if (a == "--calibrate")
            o.calibrate = true;
        else if (a == "--seed-base")
            OptionValue(tool, argc, argv, i, o.seedBase);
        else if (a == "--write-limits") {
            OptionValue(tool, argc, argv, i, o.writeLimits);
            o.calibrate = true;
        } else if (a == "--human") {
            o.human = true;
            if (i + 1 < argc && argv[i + 1][0] != '-') o.humanOptions.folder = argv[++i];
        } else if (a == "--folds")
            OptionValue(tool, argc, argv, i, o.humanOptions.folds);
        else if (a == "--target-off" || a == "--target-other" || a == "--target-generated") {
            float t = 0;
            OptionValue(tool, argc, argv, i, t);
            (a == "--target-off"     ? o.humanOptions.targetOff
             : a == "--target-other" ? o.humanOptions.targetOther
                                     : o.humanOptions.targetGenerated) = t;
        } else if (a == "--reference-every")
            OptionValue(tool, argc, argv, i, o.humanOptions.referenceEvery);
        else if (a == "--goal-recognised")
            OptionValue(tool, argc, argv, i, o.goalRecognised);
        else if (a == "--write-human-limits")
            o.writeHumanLimits = true;
        else if (a == "--skip-missing")
            o.skipMissing = true;
        else if (a == "--distances")
            OptionValue(tool, argc, argv, i, o.distances);
        else if (a == "--verbose")
            o.humanOptions.verbose = true;
        else {
            std::cerr << tool << ": unknown option " << a << "\n" << Usage;
            return 2;
        }
    }
    if (o.strokes < 1 || o.humanOptions.folds < 2 || o.humanOptions.targetOff < 0.0 ||
        o.humanOptions.targetOther < 0.0 || o.humanOptions.referenceEvery < 0) {
        std::cerr << tool
                  << ": --strokes must be at least 1, --folds at least 2, the targets 0 or more, "
                     "--reference-every 0 or more\n";
        return 2;
    }
    C_DataManager store;
    std::string error;
    if (!store.LoadFromFolder(o.folder, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    if (!o.human) {
        const GeneratedFigures g = RunGenerated(store, o);
        const bool passed = g.recognised >= 99.0 && g.firedOff <= 3.0 && g.mismatches == 0;
        std::printf("%s\n", passed ? "PASS" : "FAIL");
        return passed ? 0 : 1;
    }

    if (o.humanOptions.folder.empty()) o.humanOptions.folder = HumanStrokes::DefaultFolder();
    if (!std::filesystem::exists(o.humanOptions.folder + "/strokes.jsonl")) {
        std::printf("no human strokes at %s: the human check is skipped\n",
                    o.humanOptions.folder.c_str());
        return o.skipMissing ? Skipped : 1;
    }
    std::vector<HumanStroke> loaded;
    if (!HumanStrokes::Load(o.humanOptions.folder, loaded, error)) {
        std::cerr << tool << ": " << error << "\n";
        return 1;
    }
    const std::vector<HumanStroke> strokes = HumanAccuracy::Usable(std::move(loaded));
    if (o.writeHumanLimits)
        return WriteLimits(o.folder, HumanAccuracy::CalibrateLimits(store, strokes, o.humanOptions))
                   ? 0
                   : 1;
    if (!o.distances.empty()) {
        // One line per stroke for studying limits: who, what, and the nearest distances.
        std::ofstream out(o.distances, std::ios::trunc);
        out << "person\tsymbol\tother";
        for (const std::string& s : StrokeSynth::SymbolNames())
            out << "\t" << s;
        out << "\tNull\n";
        const auto table = HumanAccuracy::NearestByCategory(store, strokes);
        for (size_t i = 0; i < strokes.size(); ++i) {
            out << strokes[i].person << "\t" << strokes[i].symbol << "\t" << strokes[i].other;
            for (float d : table[i])
                out << "\t" << d;
            out << "\n";
        }
        return 0;
    }
    const HumanAccuracyFigures h = HumanAccuracy::Run(store, strokes, o.humanOptions);
    std::printf("\ngenerated strokes beside them, shipped limits:\n");
    const GeneratedFigures g = RunGenerated(store, o);
    const bool passed = h.recognised >= o.goalRecognised && h.lowestSymbol >= 93.0 &&
                        h.firedOff <= 3.0 && h.firedOther <= 5.0 && h.mismatches == 0 &&
                        g.recognised >= 99.0 && g.mismatches == 0;
    std::printf(
        "\nhuman: recognised %.2f%% (lowest symbol %.1f%%), fired off the board %.2f%%, "
        "outside the catalogue %.2f%%; generated: recognised %.2f%%\n%s\n",
        h.recognised, h.lowestSymbol, h.firedOff, h.firedOther, g.recognised,
        passed ? "PASS" : "FAIL");
    return passed ? 0 : 1;
}
