// mirefall-synth OUTPUT_FOLDER: renders every sound effect to OUTPUT_FOLDER/sfx/<Name>.wav and
// both music loops to OUTPUT_FOLDER/music/<Name>.wav (the game reads them from assets/audio).

#include <cstdio>
#include <string>

#include "engine/audio/WavFile.h"
#include "tools/synth/MusicTracks.h"
#include "tools/synth/SoundEffects.h"

namespace {
constexpr const char* Usage =
    "usage: mirefall-synth OUTPUT_FOLDER\n"
    "  renders every sound effect to OUTPUT_FOLDER/sfx/<Name>.wav and both music loops to\n"
    "  OUTPUT_FOLDER/music/<Name>.wav (the game reads them from assets/audio)\n";
}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // A folder named like an option is a mistyped option far more often than a wish.
    if (argc != 2 || first.empty() || first[0] == '-') {
        if (!first.empty() && first[0] == '-')
            std::fprintf(stderr, "mirefall-synth: unknown option '%s'\n", first.c_str());
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::string out = first;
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
