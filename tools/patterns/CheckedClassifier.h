/*
 * Each call runs S_Recognizer::Classify between two clock readings and then, when its turn comes,
 * S_Recognizer::ClassifyReference on the same input, outside the timed span. The caller gets the
 * fast result either way; a difference is printed and counted but does not change the answer.
 * Counters and timings grow over the object's life, so one instance has to serve a whole run for
 * its totals to cover it.
 */
#pragma once
// Classifies as a match does, times the fast path, and repeats the classification on the plain
// reference path (every time, or every Nth) to prove that both answer alike.

#include <chrono>
#include <cstdio>
#include <vector>

#include "game/recognition/S_Recognizer.h"

namespace PatternRecognition {

class CheckedClassifier {
  public:
    explicit CheckedClassifier(int referenceEvery = 1) : _referenceEvery(referenceEvery) {}

    MyResult operator()(std::span<const Point> stroke,
                        std::span<const PointCloudGestureTemplate* const> samples,
                        S_Recognizer::Catalogue catalogue) {
        const auto t0 = std::chrono::steady_clock::now();
        MyResult fast = S_Recognizer::Classify(stroke, samples, true, catalogue);
        const auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        // The count starts at zero, so the first call is compared: with 3, calls 0, 3 and 6. Zero
        // or less turns the comparison off and keeps the modulo from dividing by zero.
        if (_referenceEvery > 0 && classifications % _referenceEvery == 0) {
            const MyResult plain =
                S_Recognizer::ClassifyReference(stroke, samples, true, catalogue);
            ++compared;
            if (!(fast == plain)) {
                ++mismatches;
                std::printf("MISMATCH fast (%s %.9g) reference (%s %.9g)\n",
                            fast.matchedSample.c_str(), fast.score, plain.matchedSample.c_str(),
                            plain.score);
            }
        }
        ++classifications;
        return fast;
    }

    double MedianMicros() const {
        if (micros.empty()) return 0.0;
        std::vector<double> sorted = micros;
        // Takes the upper median, so of four timings the third smallest. nth_element reorders its
        // input, hence the copy.
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }

    int classifications = 0;
    int compared = 0;
    int mismatches = 0;
    std::vector<double> micros;

  private:
    int _referenceEvery;
};

}  // namespace PatternRecognition
