#pragma once
// The two background loops: the menu's, relaxed and a little spooky, and the match's, faster
// and driving. Each is a whole number of bars and its tails wrap to its start, so it loops
// without a seam. Rendered mono at MusicSampleRate.

#include <string>
#include <vector>

#include "tools/synth/Dsp.h"

namespace Synth {

constexpr float MusicSampleRate = 22050.0f;

struct MusicTrack {
    std::string name;  // the track's name in the music table: "Menu", "InGame"
    Buffer (*render)();
};

const std::vector<MusicTrack>& MusicTracks();

}  // namespace Synth
