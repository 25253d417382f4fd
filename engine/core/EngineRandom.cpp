#include "engine/core/EngineRandom.h"

#include <random>

namespace Engine {
namespace {

// xorshift128: small, fast and good enough for gameplay noise.
struct State {
    uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
};

State& S() {
    static State s = [] {
        State st;
        std::random_device rd;
        uint32_t seed = rd();
        st.x ^= seed;
        if ((st.x | st.y | st.z | st.w) == 0) st.x = 1;
        return st;
    }();
    return s;
}

}  // namespace

void EngineRandom::InitState(uint32_t seed) {
    // Same spreading of one seed over the four words as the engine this mirrors.
    State& s = S();
    s.x = seed;
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
}

void EngineRandom::Randomize() {
    InitState(std::random_device{}());
}

uint32_t EngineRandom::NextU32() {
    State& s = S();
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ (t ^ (t >> 8));
    return s.w;
}

float EngineRandom::value() {
    // 23 bits over [0, 2^23 - 1] so that 1.0 itself is reachable.
    return static_cast<float>(NextU32() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float EngineRandom::Range(float min, float max) {
    return min + (max - min) * value();
}

int EngineRandom::Range(int min, int max) {
    if (max <= min) return min;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(static_cast<int64_t>(min) + NextU32() % span);
}

}  // namespace Engine
