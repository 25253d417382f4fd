/*
 * Produces a repeatable stream of numbers from a seed. The constructor fills a 55-entry table, and
 * InternalSample subtracts one entry from another, stores the result back and advances both
 * cursors. The public draws scale that result, so both the arithmetic and the number of samples
 * used per call are part of the sequence.
 */
#include "engine/core/SeededRandom.h"

#include <cstdlib>
#include <limits>

namespace Engine {
namespace {
constexpr int32_t MBig = std::numeric_limits<int32_t>::max();
constexpr int32_t MSeed = 161803398;

// The reference generator relies on 32-bit wrap-around while seeding; reproduce it without
// signed overflow.
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
}  // namespace

SeededRandom::SeededRandom(int32_t seed) {
    // The minimum int has no positive counterpart, so abs would overflow.
    int32_t subtraction = (seed == std::numeric_limits<int32_t>::min()) ? MBig : std::abs(seed);
    int32_t mj = WrapSub(MSeed, subtraction);
    _seedArray[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; i++) {
        // 21 and 55 share no factor, so i = 1 to 54 visits each index from 1 to 54 once: 21, 42, 8
        // and so on. Index 0 stays unused.
        int ii = (21 * i) % 55;
        _seedArray[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) mk += MBig;
        mj = _seedArray[ii];
    }
    for (int k = 1; k < 5; k++) {
        for (int i = 1; i < 56; i++) {
            _seedArray[i] = WrapSub(_seedArray[i], _seedArray[1 + (i + 30) % 55]);
            if (_seedArray[i] < 0) _seedArray[i] += MBig;
        }
    }
    _inext = 0;
    _inextp = 21;
}

int32_t SeededRandom::InternalSample() {
    int locINext = _inext;
    int locINextp = _inextp;
    if (++locINext >= 56) locINext = 1;
    if (++locINextp >= 56) locINextp = 1;
    int32_t retVal = WrapSub(_seedArray[locINext], _seedArray[locINextp]);
    // Keeps results below MBig, so Sample stays below 1. A negative difference wraps instead: 5 -
    // 9 = -4 becomes 2147483643.
    if (retVal == MBig) retVal--;
    if (retVal < 0) retVal += MBig;
    _seedArray[locINext] = retVal;
    _inext = locINext;
    _inextp = locINextp;
    return retVal;
}

double SeededRandom::Sample() {
    // Multiplying by the reciprocal can round differently from dividing, so keep this form.
    return InternalSample() * (1.0 / MBig);
}

// Spends two samples, one for size and one for sign, then shifts the result from [-(MBig-1),
// MBig-1] into [0, 1).
double SeededRandom::GetSampleForLargeRange() {
    int32_t result = InternalSample();
    bool negative = InternalSample() % 2 == 0;
    if (negative) result = -result;
    double d = result;
    d += (MBig - 1);
    d /= 2.0 * static_cast<uint32_t>(MBig) - 1;
    return d;
}

int32_t SeededRandom::Next() {
    return InternalSample();
}

int32_t SeededRandom::Next(int32_t maxValue) {
    if (maxValue < 0) return 0;
    return static_cast<int32_t>(Sample() * maxValue);
}

int32_t SeededRandom::Next(int32_t minValue, int32_t maxValue) {
    if (minValue > maxValue) return minValue;
    // Widened to 64 bits because the span can exceed int32. For Next(-5, 5) the range is 10, and a
    // sample of 0.37 gives 3 - 5 = -2.
    int64_t range = static_cast<int64_t>(maxValue) - minValue;
    if (range <= static_cast<int64_t>(MBig)) {
        return static_cast<int32_t>(Sample() * static_cast<double>(range)) + minValue;
    }
    return static_cast<int32_t>(
        static_cast<int64_t>(GetSampleForLargeRange() * static_cast<double>(range)) + minValue);
}

double SeededRandom::NextDouble() {
    return Sample();
}

}  // namespace Engine
