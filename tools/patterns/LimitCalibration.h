#pragma once
// Chooses the per-symbol limits from strokes of known people (and the generator's accidental
// strokes). Raising a symbol's limit lets more of its own strokes through and more of
// everything else fire as it, so for a weight w each limit is put where (own strokes let
// through) - w * (others that would fire) is largest; w is then the smallest that keeps the
// fire rates, on random boards, under the targets. The input is each stroke's distance to the
// nearest template of every symbol and of "Null", which decides a classification exactly.

#include <map>
#include <string>
#include <vector>

namespace PatternRecognition {

struct CalibrationRow {
    int symbol = -1;  // index into the symbols, -1 for a shape outside them
    const std::vector<float>* nearest = nullptr;  // per symbol, then "Null"
    bool generated = false;  // an accidental stroke from the generator, held to its own target
};

struct CalibrationRates {
    double recognised = 0, firedOff = 0, firedOther = 0, firedGenerated = 0;  // %
};

class LimitCalibration {
  public:
    static std::vector<float> ForWeight(const std::vector<CalibrationRow>& rows, size_t symbols,
                                        double weight);
    // Rates over sampled boards of four, as Classify would answer with these limits.
    static CalibrationRates Simulate(const std::vector<CalibrationRow>& rows,
                                     const std::vector<float>& limits, unsigned seed);
    static std::vector<float> Choose(const std::vector<CalibrationRow>& rows, size_t symbols,
                                     double targetOff, double targetOther, double targetGenerated,
                                     CalibrationRates* rates = nullptr);
};

}  // namespace PatternRecognition
