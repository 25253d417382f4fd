#pragma once
// Every sound effect of the game by its name (the names the audio table uses), each made to
// sound like what it names: a gun shot, an explosion, a freeze, a chest landing. Rendered
// mono at EffectSampleRate.

#include <string>
#include <vector>

#include "tools/synth/Dsp.h"

namespace Synth {

constexpr float EffectSampleRate = 44100.0f;

struct SoundEffect {
    std::string name;
    Buffer (*render)();
};

// In the order of the effect table's values.
const std::vector<SoundEffect>& SoundEffects();

}  // namespace Synth
