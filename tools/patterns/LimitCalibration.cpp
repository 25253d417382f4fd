/*
 * Turns tables of nearest distances into one limit per symbol. ForWeight sweeps each symbol's
 * distances and puts the limit where gain minus weighted harm peaks, and Simulate plays random
 * boards with those limits to measure the rates. Choose raises the weight step by step, running
 * the two in turn, until the rates meet the targets. No stroke is matched again here, so a trial
 * weight costs only passes over the rows.
 */
#include "tools/patterns/LimitCalibration.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "game/recognition/S_Recognizer.h"

namespace PatternRecognition {

namespace {

// A distance at or above this counts as no match, both in the sweep and on the simulated boards.
constexpr float Cap = S_Recognizer::minDistanceCap;

// The answer on a board: the nearest category within its limit, "Null" (index symbols) always
// within; -1 for none or "Null".
int Answer(const std::vector<float>& nearest, const std::vector<float>& limits, const int* board,
           int boardSize) {
    // nearest must hold one entry more than limits, the last being "Null". Starting from its
    // distance means a symbol has to be strictly nearer to win. With "Null" at 3.0, a symbol at
    // 2.5 with limit 2.4 is passed over, and one at 2.8 with limit 2.9 is the answer.
    const size_t null = limits.size();
    int best = -1;
    float bestDistance = nearest[null] < Cap ? nearest[null] : Cap;
    for (int k = 0; k < boardSize; ++k) {
        const size_t c = static_cast<size_t>(board[k]);
        const float d = nearest[c];
        if (d < Cap && d <= limits[c] && d < bestDistance) {
            best = board[k];
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

std::vector<float> LimitCalibration::ForWeight(const std::vector<CalibrationRow>& rows,
                                               size_t symbols, double weight) {
    double ownCount = 0, otherCount = 0, generatedCount = 0;
    for (const CalibrationRow& r : rows)
        (r.symbol >= 0 ? ownCount : r.generated ? generatedCount : otherCount) += 1;
    // Keeps the divisions below defined when a group has no rows.
    ownCount = std::max(ownCount, 1.0);
    otherCount = std::max(otherCount, 1.0);
    generatedCount = std::max(generatedCount, 1.0);
    // A symbol shares a board of four with 4 of the 11 other symbols, and with 4 of 12 for a
    // shape outside them.
    const double others = static_cast<double>(symbols) - 1;
    std::vector<float> limits(symbols, 0.0f);
    std::vector<std::pair<float, double>> events;
    for (size_t y = 0; y < symbols; ++y) {
        events.clear();
        for (const CalibrationRow& r : rows) {
            const float d = (*r.nearest)[y];
            if (!(d < Cap)) continue;
            if (r.symbol == static_cast<int>(y))
                events.emplace_back(d, 1.0 / ownCount);
            else if (d < (*r.nearest)[symbols])  // nearer than every reject template
                // The generated accidental strokes weigh as much together as people's shapes.
                events.emplace_back(d, r.symbol >= 0
                                           ? -weight * (4.0 / others) / ownCount
                                           : -weight * (4.0 / static_cast<double>(symbols)) /
                                                 (r.generated ? generatedCount : otherCount));
        }
        // Pairs sort by distance and then by weight, so at equal distances the negative weights
        // come first and the harm is charged before the gain can set a new best.
        std::sort(events.begin(), events.end());
        double sum = 0, best = 0;
        // Gains of 0.5 at 1.0 and at 2.0 with a harm of 0.3 at 1.5 give sums 0.5, 0.2 and 0.7, so
        // the limit is 2.0. With a harm of 0.6 the last sum is 0.4 and the limit stays at 1.0.
        // Ties keep the lower limit, and a sum that never rises above 0 leaves it at 0.
        for (const auto& [d, w] : events) {
            sum += w;
            if (sum > best) {
                best = sum;
                limits[y] = d;
            }
        }
        // Up to the hundredth, as the catalogue stores it.
        limits[y] = std::ceil(limits[y] * 100.0f) / 100.0f;
    }
    return limits;
}

CalibrationRates LimitCalibration::Simulate(const std::vector<CalibrationRow>& rows,
                                            const std::vector<float>& limits, unsigned seed) {
    // The draws depend on the seed and the rows, not on the limits, so every weight is tried on
    // the same boards and the rates differ by the limits alone.
    std::mt19937 g(seed);
    const int symbols = static_cast<int>(limits.size());
    std::vector<int> pool(static_cast<size_t>(symbols));
    double on = 0, hit = 0, off = 0, fired = 0, other = 0, otherFired = 0, generated = 0,
           generatedFired = 0;
    for (const CalibrationRow& r : rows) {
        // Boards of four (fewer when there are fewer symbols): without the stroke's own
        // symbol, then with it in place of one of the others.
        const int choices = r.symbol >= 0 ? symbols - 1 : symbols;
        const int size = std::min(4, choices);
        for (int trial = 0; trial < 4; ++trial) {
            std::iota(pool.begin(), pool.end(), 0);
            // Moves the stroke's own symbol to the last place, beyond the range of choices, so the
            // draw below cannot pick it.
            if (r.symbol >= 0) std::swap(pool[static_cast<size_t>(r.symbol)], pool.back());
            for (int k = 0; k < size; ++k) {
                // A partial shuffle: place k takes one of the entries from k to choices - 1, so
                // the board never holds a symbol twice.
                const int pick = k + static_cast<int>(g() % static_cast<unsigned>(choices - k));
                std::swap(pool[static_cast<size_t>(k)], pool[static_cast<size_t>(pick)]);
            }
            if (r.symbol < 0) {
                const bool f = Answer(*r.nearest, limits, pool.data(), size) >= 0;
                (r.generated ? generated : other) += 1;
                (r.generated ? generatedFired : otherFired) += f;
                continue;
            }
            off += 1;
            fired += Answer(*r.nearest, limits, pool.data(), size) >= 0;
            const int withOwn = std::min(4, symbols);
            // Overwrites the last place of the board, so the answer without the own symbol has to
            // be taken first. With exactly four symbols that board had three, and this adds a
            // fourth.
            pool[static_cast<size_t>(withOwn - 1)] = r.symbol;
            on += 1;
            hit += Answer(*r.nearest, limits, pool.data(), withOwn) == r.symbol;
        }
    }
    // A group without strokes reports 0 and so meets any target that is not negative.
    return {on ? 100 * hit / on : 0, off ? 100 * fired / off : 0,
            other ? 100 * otherFired / other : 0, generated ? 100 * generatedFired / generated : 0};
}

std::vector<float> LimitCalibration::Choose(const std::vector<CalibrationRow>& rows, size_t symbols,
                                            double targetOff, double targetOther,
                                            double targetGenerated, CalibrationRates* rates) {
    std::vector<float> limits;
    CalibrationRates r;
    // The weight grows by a tenth each time, from 0.05 to just under 200, 88 steps at most. If
    // none meets all three targets, the limits and rates of the last step are returned, so a
    // caller that needs the targets kept must check rates.
    for (double weight = 0.05; weight < 200.0; weight *= 1.1) {
        limits = ForWeight(rows, symbols, weight);
        r = Simulate(rows, limits, 11);
        if (r.firedOff <= targetOff && r.firedOther <= targetOther &&
            r.firedGenerated <= targetGenerated)
            break;
    }
    if (rates) *rates = r;
    return limits;
}

}  // namespace PatternRecognition
