#pragma once
// Counting and board drawing shared by the accuracy reports.

#include <algorithm>
#include <vector>

namespace PatternRecognition {

struct Tally {
    int tried = 0;
    int hit = 0;
    void Add(bool h) {
        ++tried;
        hit += h ? 1 : 0;
    }
    double Percent() const { return tried ? 100.0 * hit / tried : 0.0; }
};

// The value below which the fraction q of v lies (nearest rank); -1 for no values.
inline double Quantile(std::vector<float> v, double q) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t i =
        std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace PatternRecognition

#include <random>
#include <string>

namespace PatternRecognition {

// Four distinct symbols: with must among them (when given), never with never.
inline std::vector<std::string> DrawBoard(std::mt19937& g, const std::vector<std::string>& symbols,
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

}  // namespace PatternRecognition
