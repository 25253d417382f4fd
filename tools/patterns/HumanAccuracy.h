#pragma once
// The recogniser measured on strokes drawn by people, cross-validated by person: the people
// are dealt into folds, and each fold is judged with per-symbol limits calibrated on the
// other folds' people alone, against the shipped templates. The figures therefore say how
// limits calibrated this way do on people they have never seen.

#include <map>
#include <string>
#include <vector>

#include "game/recognition/C_DataManager.h"
#include "game/recognition/synth/HumanStrokes.h"

namespace PatternRecognition {

struct HumanAccuracyOptions {
    std::string folder;
    int folds = 5;
    // Fire rates (%) the limits must keep on the calibration people, a margin under the goals.
    double targetOff = 2.8;
    double targetOther = 4.5;
    double targetGenerated = 5.0;  // the generator's lines, flicks, scribbles and braces
    int referenceEvery = 1;        // plain-path check of every Nth classification
    uint32_t seed = 1;             // boards and the dealing of people into folds
    bool verbose = false;
};

struct HumanAccuracyFigures {
    double recognised = 0;    // drawn symbol on the board, %
    double lowestSymbol = 0;  // the worst symbol's recognised %
    double firedOff = 0;      // drawn symbol not on the board, %
    double firedOther = 0;    // shapes outside the catalogue, %
    int mismatches = 0;
    double medianMicros = 0;
};

class HumanAccuracy {
  public:
    // The strokes that can be drawn on the board: three or more points with some extent.
    static std::vector<HumanStroke> Usable(std::vector<HumanStroke> strokes);

    // Per symbol, the limit LimitCalibration chooses from these strokes.
    static std::map<std::string, float> CalibrateLimits(const C_DataManager& store,
                                                        const std::vector<HumanStroke>& strokes,
                                                        const HumanAccuracyOptions& options);

    // Per stroke, its distance to the nearest template of every symbol (SymbolNames order)
    // and then of "Null"; the cap when none is nearer.
    using Nearest = std::vector<float>;
    static std::vector<Nearest> NearestByCategory(const C_DataManager& store,
                                                  const std::vector<HumanStroke>& strokes);

    // Runs the folds and prints the tables.
    static HumanAccuracyFigures Run(const C_DataManager& store,
                                    const std::vector<HumanStroke>& strokes,
                                    const HumanAccuracyOptions& options);
};

}  // namespace PatternRecognition
