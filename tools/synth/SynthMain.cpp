// mirefall-synth OUTPUT_FOLDER: renders every sound effect to OUTPUT_FOLDER/sfx/<Name>.wav and
// both music loops to OUTPUT_FOLDER/music/<Name>.wav (the game reads them from assets/audio).

#include <cstdio>
#include <string>

#include "engine/audio/WavFile.h"
#include "tools/synth/MusicTracks.h"
#include "tools/synth/SoundEffects.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    int failures = 0;
    auto write = [&](const std::string& path, Synth::Buffer samples, float rate) {
        Engine::WavData wav;
        wav.sampleRate = static_cast<int>(rate);
        wav.channels = 1;
        wav.samples = std::move(samples);
        std::string error;
        if (!Engine::WavFile::Write(path, wav, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
            return;
        }
        std::printf("%s  %.2f s\n", path.c_str(), wav.lengthSeconds());
    };
    for (const auto& e : Synth::SoundEffects()) {
        write(out + "/sfx/" + e.name + ".wav", e.render(), Synth::EffectSampleRate);
    }
    for (const auto& m : Synth::MusicTracks()) {
        write(out + "/music/" + m.name + ".wav", m.render(), Synth::MusicSampleRate);
    }
    return failures == 0 ? 0 : 1;
}
