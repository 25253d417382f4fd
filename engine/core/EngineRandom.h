#pragma once
// The engine's unseeded random source for everything local to one phone: a float range draw
// includes both ends, an integer range draw excludes its upper end. Seedable for tests.

#include <cstdint>

namespace Engine {

class EngineRandom {
  public:
    // Seeds the shared source (tests, reproducible headless runs).
    static void InitState(uint32_t seed);
    // Seeds from the system's entropy.
    static void Randomize();

    // [min, max], both ends included.
    static float Range(float min, float max);
    // [min, max); answers min when max <= min.
    static int Range(int min, int max);
    // [0, 1]
    static float value();

  private:
    static uint32_t NextU32();
};

}  // namespace Engine
