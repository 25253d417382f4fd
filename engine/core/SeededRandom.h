#pragma once
// Knuth's subtractive generator, drawn exactly like the well-known managed runtime's seeded
// random class, so that two phones seeded alike agree draw for draw.

#include <array>
#include <cstdint>

namespace Engine {

class SeededRandom {
  public:
    explicit SeededRandom(int32_t seed);

    // [0, INT32_MAX)
    int32_t Next();
    // [0, maxValue); maxValue < 0 is a caller error and answers 0.
    int32_t Next(int32_t maxValue);
    // [minValue, maxValue); minValue > maxValue is a caller error and answers minValue.
    int32_t Next(int32_t minValue, int32_t maxValue);
    // [0, 1)
    double NextDouble();

  private:
    int32_t InternalSample();
    double Sample();
    double GetSampleForLargeRange();

    std::array<int32_t, 56> _seedArray{};
    int _inext = 0;
    int _inextp = 21;
};

}  // namespace Engine
