#pragma once
// Reads and writes the game's sound files: RIFF WAVE with 16-bit integer PCM, mono or stereo,
// any sample rate. Samples are floats in [-1, 1], interleaved by channel. The synthesiser
// writes them, the null audio device reads their length, the tests read them back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct WavData {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved

    size_t frameCount() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    float lengthSeconds() const {
        return sampleRate > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
};

class WavFile {
  public:
    // Clips samples outside [-1, 1]. False, with the reason in *error, when it cannot write.
    static bool Write(const std::string& path, const WavData& data, std::string* error = nullptr);
    // nullopt, with the reason in *error, for a missing, truncated or non-PCM-16 file.
    static std::optional<WavData> Read(const std::string& path, std::string* error = nullptr);
};

}  // namespace Engine
