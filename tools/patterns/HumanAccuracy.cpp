/*
 * Measures the recogniser on human strokes and derives per-symbol limits from them.
 * NearestByCategory reduces each stroke to one distance per category, RowsOf points calibration
 * rows at those distances, and LimitCalibration turns the rows into limits. CalibrateLimits does
 * this once over all strokes, while Run repeats it per fold, writes the limits into a copy of the
 * catalogue and classifies the people left out. The distance tables do not depend on the limits,
 * so they are computed once and shared by the folds; they must stay alive and unmoved while rows
 * point into them.
 */
#include "tools/patterns/HumanAccuracy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "game/recognition/FastCloudMatch.h"
#include "game/recognition/S_Recognizer.h"
#include "game/recognition/synth/StrokeSynth.h"
#include "tools/patterns/CheckedClassifier.h"
#include "tools/patterns/Figures.h"
#include "tools/patterns/LimitCalibration.h"
#include "tools/patterns/Parallel.h"

namespace PatternRecognition {

namespace {

// The categories of NearestByCategory, in its order.
std::vector<std::string> Categories() {
    // "Null" has to come last: LimitCalibration reads the entry just past the symbols as the
    // distance to the reject templates.
    std::vector<std::string> names = StrokeSynth::SymbolNames();
    names.push_back("Null");
    return names;
}

// Each row holds a pointer into table, so table must outlive the rows and must not be resized. A
// stroke whose symbol is not in SymbolNames gets index -1, a shape outside the catalogue. take
// needs one entry per stroke.
std::vector<CalibrationRow> RowsOf(const std::vector<HumanStroke>& strokes,
                                   const std::vector<HumanAccuracy::Nearest>& table,
                                   const std::vector<bool>& take) {
    const auto& symbols = StrokeSynth::SymbolNames();
    std::vector<CalibrationRow> rows;
    for (size_t i = 0; i < strokes.size(); ++i) {
        if (!take[i]) continue;
        const auto it = std::find(symbols.begin(), symbols.end(), strokes[i].symbol);
        rows.push_back(
            {it == symbols.end() ? -1 : static_cast<int>(it - symbols.begin()), &table[i]});
    }
    return rows;
}

// Accidental strokes (lines, flicks, scribbles, braces) from the generator: nobody drew them
// for the collection, but players make them, so the limits must not let them fire either.
std::vector<HumanStroke> GeneratedJunk() {
    std::vector<HumanStroke> junk;
    // The seed runs on across the kinds instead of restarting, so no two generated strokes share
    // one.
    int32_t seed = 7000000;
    for (const std::string& kind : StrokeSynth::JunkNames()) {
        for (int i = 0; i < 60; ++i, ++seed) {
            HumanStroke s;
            s.person = "generated";
            s.other = kind;
            // The last argument steps from 0 to 1 in ninths as i % 10 goes from 0 to 9, so the 60
            // strokes of a kind cover each of the ten values six times.
            s.points = StrokeSynth::Generate(kind, seed, static_cast<float>(i % 10) / 9.0f);
            junk.push_back(std::move(s));
        }
    }
    return junk;
}

// Pairs limits with names by position, so the vector must be in SymbolNames order and no longer
// than it. "Null" has no limit and gets no entry.
std::map<std::string, float> Named(const std::vector<float>& limits) {
    std::map<std::string, float> named;
    for (size_t k = 0; k < limits.size(); ++k)
        named[StrokeSynth::SymbolNames()[k]] = limits[k];
    return named;
}

// People dealt round-robin into folds after a seeded shuffle, so every fold mixes collections.
std::map<std::string, int> DealFolds(const std::vector<HumanStroke>& strokes, int folds,
                                     uint32_t seed) {
    std::vector<std::string> people;
    for (const HumanStroke& s : strokes)
        people.push_back(s.person);
    // Sorting and removing duplicates first makes the deal depend on the seed and the set of
    // people, not on the order or number of their strokes.
    std::sort(people.begin(), people.end());
    people.erase(std::unique(people.begin(), people.end()), people.end());
    std::mt19937 g(seed);
    std::shuffle(people.begin(), people.end(), g);
    std::map<std::string, int> fold;
    // All strokes of a person land in one fold, which keeps them from being judged by limits they
    // helped to set. Seven people in five folds give folds 0 and 1 two people and the rest one.
    // folds must not be zero.
    for (size_t i = 0; i < people.size(); ++i)
        fold[people[i]] = static_cast<int>(i % static_cast<size_t>(folds));
    return fold;
}

void PrintRows(const char* title, const std::map<std::string, Tally>& on,
               const std::map<std::string, Tally>& off) {
    std::printf("%-44s %7s %11s %9s\n", title, "strokes", "recognised", "fired-off");
    // The keys of on decide which rows appear; a key absent from off prints 0.
    for (const auto& [key, t] : on) {
        const auto o = off.find(key);
        std::printf("%-44s %7d %10.1f%% %8.1f%%\n", key.c_str(), t.tried, t.Percent(),
                    o == off.end() ? 0.0 : o->second.Percent());
    }
}

}  // namespace

std::vector<HumanStroke> HumanAccuracy::Usable(std::vector<HumanStroke> strokes) {
    std::erase_if(strokes, [](const HumanStroke& s) {
        return s.points.size() < 3 || !PatternsUtils::HasExtent(s.points);
    });
    return strokes;
}

std::map<std::string, float> HumanAccuracy::CalibrateLimits(const C_DataManager& store,
                                                            const std::vector<HumanStroke>& strokes,
                                                            const HumanAccuracyOptions& options) {
    // No one is held out here: every stroke calibrates, so the printed rates describe the same
    // strokes the limits were chosen from. Run gives the figures for unseen people.
    const auto table = NearestByCategory(store, strokes);
    auto rows = RowsOf(strokes, table, std::vector<bool>(strokes.size(), true));
    const std::vector<HumanStroke> junk = GeneratedJunk();
    const auto junkTable = NearestByCategory(store, junk);
    auto junkRows = RowsOf(junk, junkTable, std::vector<bool>(junk.size(), true));
    // RowsOf leaves this flag false. Without it the generated strokes would count as people's
    // shapes and be held to targetOther instead of targetGenerated.
    for (CalibrationRow& r : junkRows)
        r.generated = true;
    rows.insert(rows.end(), junkRows.begin(), junkRows.end());
    CalibrationRates rates;
    const auto limits =
        LimitCalibration::Choose(rows, StrokeSynth::SymbolNames().size(), options.targetOff,
                                 options.targetOther, options.targetGenerated, &rates);
    std::printf(
        "calibrated on %zu strokes: recognised %.2f%%, fired off the board %.2f%%, "
        "outside the catalogue %.2f%%, generated accidental strokes %.2f%%\n",
        rows.size(), rates.recognised, rates.firedOff, rates.firedOther, rates.firedGenerated);
    return Named(limits);
}

std::vector<HumanAccuracy::Nearest> HumanAccuracy::NearestByCategory(
    const C_DataManager& store, const std::vector<HumanStroke>& strokes) {
    const std::vector<std::string> names = Categories();
    // Distances start at the cap and can only fall, so a category with no templates, or none
    // nearer, stays at the cap and is treated as no match.
    std::vector<Nearest> table(strokes.size(), Nearest(names.size(), S_Recognizer::minDistanceCap));
    for (const PointCloudGestureTemplate& t : store.GetAllSamples())
        t.Cloud();  // built once here, then only read by the threads
    // Each index writes only to its own row of the table, which was sized beforehand, so the
    // threads need no lock.
    ParallelFor(strokes.size(), [&](size_t i) {
        const PreparedCloud cloud =
            PreparedCloud::From(S_Recognizer::PrepareCandidate(strokes[i].points, true), 16);
        // The smallest distance so far goes into the next match and is kept if that match does not
        // improve on it.
        for (size_t c = 0; c < names.size(); ++c)
            for (const PointCloudGestureTemplate* t : store.GetTemplatesOf(names[c]))
                table[i][c] = std::min(
                    table[i][c], FastCloudMatch::GreedyCloudMatch(cloud, t->Cloud(), table[i][c]));
    });
    return table;
}

HumanAccuracyFigures HumanAccuracy::Run(const C_DataManager& store,
                                        const std::vector<HumanStroke>& strokes,
                                        const HumanAccuracyOptions& options) {
    const std::vector<std::string>& symbols = StrokeSynth::SymbolNames();
    // The fold of a stroke is looked up by its person, with at(), so every person in strokes must
    // have been dealt one here.
    const std::map<std::string, int> fold = DealFolds(strokes, options.folds, options.seed);
    const std::vector<Nearest> table = NearestByCategory(store, strokes);
    const std::vector<HumanStroke> junk = GeneratedJunk();
    const auto junkTable = NearestByCategory(store, junk);
    auto junkRows = RowsOf(junk, junkTable, std::vector<bool>(junk.size(), true));
    for (CalibrationRow& r : junkRows)
        r.generated = true;

    // One instance serves all folds, so the median, the mismatch count and the every-Nth rhythm
    // run over the whole measurement.
    CheckedClassifier classify(options.referenceEvery);
    std::map<std::string, Tally> onHalf, offHalf;
    std::map<std::string, Tally> onSymbol, offSymbol, onSpeed, offSpeed, onSource, offSource, other;
    Tally allOn, allOff, allOther;
    for (int f = 0; f < options.folds; ++f) {
        // True for everyone outside fold f. At least two folds are needed: with one, no human
        // stroke would calibrate, no symbol would gain anything to set against the junk, and every
        // limit would come out 0.
        std::vector<bool> calibration(strokes.size());
        for (size_t i = 0; i < strokes.size(); ++i)
            calibration[i] = fold.at(strokes[i].person) != f;
        auto rows = RowsOf(strokes, table, calibration);
        // The generated strokes join the calibration of every fold but are never classified below,
        // so they do not enter the printed tables.
        rows.insert(rows.end(), junkRows.begin(), junkRows.end());
        const std::map<std::string, float> limits = Named(LimitCalibration::Choose(
            rows, symbols.size(), options.targetOff, options.targetOther, options.targetGenerated));
        // Copied anew for each fold, so the new limits stay out of the store and do not carry over
        // to the next fold. An entry without a calibrated limit keeps the one it has.
        std::vector<PatternsInfo> catalogue = store.GetAllPatternsInfo();
        for (PatternsInfo& info : catalogue) {
            const auto it = limits.find(info.patternCategoryName);
            if (it != limits.end()) info.maxRecognitionScore = it->second;
        }
        if (options.verbose) {
            std::printf("fold %d limits:", f);
            for (const auto& [name, limit] : limits)
                std::printf(" %s %.2f", name.c_str(), limit);
            std::printf("\n");
        }
        for (size_t i = 0; i < strokes.size(); ++i) {
            const HumanStroke& s = strokes[i];
            if (fold.at(s.person) != f) continue;
            // Seeded from the stroke's index, so its boards stay the same whatever the number of
            // folds or the order in which strokes are judged.
            std::mt19937 g(options.seed * 1000003u + static_cast<uint32_t>(i));
            // A stroke without a symbol has no right answer, so it is classified once, on a random
            // board, and any match counts against the recogniser.
            if (s.symbol.empty()) {
                const bool fired = classify(s.points,
                                            store.GetPointSampleFilterByPattern(
                                                DrawBoard(g, symbols, nullptr, nullptr)),
                                            catalogue)
                                       .IsMatch();
                other[s.other].Add(fired);
                allOther.Add(fired);
                continue;
            }
            // The board with the symbol is drawn before the one without it. Both draws advance the
            // same generator, so swapping them would change the boards and the figures.
            const MyResult on = classify(
                s.points,
                store.GetPointSampleFilterByPattern(DrawBoard(g, symbols, &s.symbol, nullptr)),
                catalogue);
            // A match with another symbol on the board is a miss too, since the name must agree.
            const bool hit = on.matchedSample == s.symbol;
            const bool fired =
                classify(
                    s.points,
                    store.GetPointSampleFilterByPattern(DrawBoard(g, symbols, nullptr, &s.symbol)),
                    catalogue)
                    .IsMatch();
            // An own distance above the limit means the limit shut out the right symbol; one
            // within it points to a nearer template of another category. A limit of -1 marks a
            // symbol that has none.
            if (options.verbose && !hit)
                std::printf(
                    "miss %s %s -> '%s' %.3f (own %.3f, limit %.2f)\n", s.person.c_str(),
                    s.symbol.c_str(), on.matchedSample.c_str(), on.score,
                    table[i][static_cast<size_t>(
                        std::find(symbols.begin(), symbols.end(), s.symbol) - symbols.begin())],
                    limits.count(s.symbol) ? limits.at(s.symbol) : -1.0f);
            onSymbol[s.symbol].Add(hit);
            offSymbol[s.symbol].Add(fired);
            onSource[s.collection].Add(hit);
            offSource[s.collection].Add(fired);
            const std::string half = HumanStrokes::ChoosesTemplates(s.person)
                                         ? "people who chose the templates"
                                         : "people who never chose templates";
            onHalf[half].Add(hit);
            offHalf[half].Add(fired);
            // Strokes without a recorded speed are left out of this table, so its counts may add
            // up to less than ALL.
            if (!s.speed.empty()) {
                onSpeed[s.speed].Add(hit);
                offSpeed[s.speed].Add(fired);
            }
            allOn.Add(hit);
            allOff.Add(fired);
        }
    }

    HumanAccuracyFigures figures;
    std::printf(
        "human strokes, %d folds by person; each fold judged with limits calibrated on "
        "the others (fire at most %.1f%% off the board, %.1f%% outside the catalogue)\n\n",
        options.folds, options.targetOff, options.targetOther);
    PrintRows("symbol", onSymbol, offSymbol);
    // Starts at the top of the scale so that min can lower it; with no symbol strokes at all it
    // stays at 100.
    figures.lowestSymbol = 100.0;
    for (const auto& [symbol, t] : onSymbol)
        figures.lowestSymbol = std::min(figures.lowestSymbol, t.Percent());
    std::printf("%-44s %7d %10.2f%% %8.2f%%\n\n", "ALL", allOn.tried, allOn.Percent(),
                allOff.Percent());
    PrintRows("speed", onSpeed, offSpeed);
    std::printf("\n");
    PrintRows("collection", onSource, offSource);
    std::printf("\n");
    PrintRows("people", onHalf, offHalf);
    std::printf("\n%-44s %7s %9s\n", "shape outside the catalogue", "strokes", "fired");
    // Shapes with fewer than 20 strokes get no row of their own, as one stroke would move their
    // rate by more than 5 points, but they still count in the total below.
    for (const auto& [name, t] : other)
        if (t.tried >= 20) std::printf("%-44s %7d %8.1f%%\n", name.c_str(), t.tried, t.Percent());
    std::printf("%-44s %7d %8.2f%%\n", "ALL (every shape)", allOther.tried, allOther.Percent());

    figures.recognised = allOn.Percent();
    figures.firedOff = allOff.Percent();
    figures.firedOther = allOther.Percent();
    // Differences from the reference path do not stop the run; they reach the caller through this
    // count.
    figures.mismatches = classify.mismatches;
    figures.medianMicros = classify.MedianMicros();
    std::printf(
        "\nmedian %.1f us per classification (board of four), %d classifications, %d "
        "compared with the reference path, %d differ\n",
        figures.medianMicros, classify.classifications, classify.compared, classify.mismatches);
    return figures;
}

}  // namespace PatternRecognition
