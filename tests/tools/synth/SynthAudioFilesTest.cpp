// The committed sound files: one for every effect of the game's effect table and both music
// loops, each readable, audible and of a length that suits what it is. Also checks that the
// synthesiser still renders what is committed, so the files cannot drift from their source.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/WavFile.h"
#include "tools/synth/MusicTracks.h"
#include "tools/synth/SoundEffects.h"

namespace {

std::string AudioRoot() {
    const char* env = std::getenv("MIREFALL_ASSETS");
    return std::string(env && *env ? env : MIREFALL_SOURCE_DIR "/assets") + "/audio";
}

// The effect table in value order, as the audio manager names its entries.
const char* const EffectNames[] = {
    "Devolve_Particle",
    "Element_Electro",
    "Ice_Gun",
    "Laser_Beam",
    "Photon_Wave",
    "Quantum_Freeze",
    "Single_Note",
    "Time_Lag",
    "Ecto_Blast",
    "Ecto_Radiation",
    "Default_Gun",
    "Button_Press",
    "Ghost_Die",
    "Player_Die",
    "Combo_2",
    "Combo_3",
    "Combo_4",
    "Combo_5",
    "Combo_6",
    "Window_Pop_Up",
    "Chest_Drop",
    "Chest_Card_Spin",
    "Chest_Card_Display",
};

struct Loudness {
    float peak = 0.0f;
    float rms = 0.0f;
};

Loudness Measure(const std::vector<float>& s) {
    Loudness l;
    double sum = 0.0;
    for (float v : s) {
        l.peak = std::max(l.peak, std::fabs(v));
        sum += static_cast<double>(v) * v;
    }
    l.rms = s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
    return l;
}

TEST(SynthAudioFiles, EveryEffectExistsIsAudibleAndShort) {
    for (const char* name : EffectNames) {
        SCOPED_TRACE(name);
        std::string error;
        auto wav = Engine::WavFile::Read(AudioRoot() + "/sfx/" + name + ".wav", &error);
        ASSERT_TRUE(wav) << error;
        float len = wav->lengthSeconds();
        EXPECT_GE(len, 0.05f);
        EXPECT_LE(len, 3.0f);
        auto l = Measure(wav->samples);
        EXPECT_GT(l.peak, 0.5f);
        EXPECT_GT(l.rms, 0.01f);
        EXPECT_LT(l.peak, 1.0f);  // no clipping
    }
}

TEST(SynthAudioFiles, BothMusicLoopsExistAndRunLongEnoughToLoop) {
    for (const char* name : {"Menu", "InGame"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto wav = Engine::WavFile::Read(AudioRoot() + "/music/" + name + ".wav", &error);
        ASSERT_TRUE(wav) << error;
        EXPECT_GE(wav->lengthSeconds(), 8.0f);
        EXPECT_LE(wav->lengthSeconds(), 120.0f);
        auto l = Measure(wav->samples);
        EXPECT_GT(l.rms, 0.05f);
        // Music keeps playing: no second of it is silent.
        size_t second = static_cast<size_t>(wav->sampleRate);
        for (size_t at = 0; at + second <= wav->samples.size(); at += second) {
            std::vector<float> part(wav->samples.begin() + static_cast<long>(at),
                                    wav->samples.begin() + static_cast<long>(at + second));
            EXPECT_GT(Measure(part).rms, 0.02f) << "second " << at / second;
        }
        // Seamless: the step from the last sample to the first is no bigger than the steps
        // at the start of every other bar (where the same drum hits land).
        float seam = std::fabs(wav->samples.front() - wav->samples.back());
        float biggest = 0.0f;
        for (size_t k = 1; k < wav->samples.size(); ++k) {
            biggest = std::max(biggest, std::fabs(wav->samples[k] - wav->samples[k - 1]));
        }
        EXPECT_LE(seam, biggest + 1e-4f);
    }
}

// Share of the energy below `hz` (a one-pole low-pass), for telling booms from hisses.
double LowShare(const Engine::WavData& w, float hz) {
    const double a = std::exp(-2.0 * 3.14159265358979 * hz / w.sampleRate);
    double y = 0.0, low = 0.0, all = 0.0;
    for (float s : w.samples) {
        y = (1.0 - a) * s + a * y;
        low += y * y;
        all += double(s) * s;
    }
    return all > 0.0 ? low / all : 0.0;
}

double EnergyBetween(const Engine::WavData& w, float from, float to) {
    double e = 0.0;
    size_t a = static_cast<size_t>(from * w.sampleRate);
    size_t b = std::min(w.samples.size(), static_cast<size_t>(to * w.sampleRate));
    for (size_t i = a; i < b; ++i)
        e += double(w.samples[i]) * w.samples[i];
    return e;
}

Engine::WavData Effect(const std::string& name) {
    auto wav = Engine::WavFile::Read(AudioRoot() + "/sfx/" + name + ".wav");
    EXPECT_TRUE(wav) << name;
    return wav ? *wav : Engine::WavData{};
}

// Rough character checks: not a judgement of taste, but they catch a shot that rings on, a
// boom without bass or a freeze without glassy highs.
TEST(SynthAudioFiles, EffectsHaveTheCharacterOfWhatTheyName) {
    auto gun = Effect("Default_Gun");
    EXPECT_GT(EnergyBetween(gun, 0.0f, 0.15f) / EnergyBetween(gun, 0.0f, 10.0f), 0.9);  // sharp
    EXPECT_GT(LowShare(gun, 250.0f), 0.4);                                              // punch
    for (const char* boom : {"Ecto_Blast", "Chest_Drop"}) {
        EXPECT_GT(LowShare(Effect(boom), 250.0f), 0.6) << boom;
    }
    for (const char* icy : {"Ice_Gun", "Quantum_Freeze", "Photon_Wave"}) {
        EXPECT_LT(LowShare(Effect(icy), 2000.0f), 0.6) << icy;  // mostly above 2 kHz
    }
    for (const char* sustained : {"Laser_Beam", "Ecto_Radiation"}) {
        auto w = Effect(sustained);
        double start = EnergyBetween(w, 0.0f, 0.3f) / 0.3,
               middle = EnergyBetween(w, 0.3f, 0.9f) / 0.6;
        EXPECT_GT(middle / start, 0.5) << sustained;  // a beam holds, it does not just hit
    }
    EXPECT_LE(Effect("Button_Press").lengthSeconds(), 0.15f);
    EXPECT_LE(Effect("Window_Pop_Up").lengthSeconds(), 0.4f);
    // Bigger combos run longer and brighter.
    float length = 0.0f;
    double bright = 1.0;
    for (int n = 2; n <= 6; ++n) {
        auto w = Effect("Combo_" + std::to_string(n));
        EXPECT_GT(w.lengthSeconds(), length) << n;
        EXPECT_LT(LowShare(w, 2000.0f), bright) << n;
        length = w.lengthSeconds();
        bright = LowShare(w, 2000.0f);
    }
}

TEST(SynthAudioFiles, TheCommittedFilesAreWhatTheSynthesiserRenders) {
    ASSERT_EQ(Synth::SoundEffects().size(), std::size(EffectNames));
    for (size_t i = 0; i < Synth::SoundEffects().size(); ++i) {
        const auto& e = Synth::SoundEffects()[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.name, EffectNames[i]);
        auto wav = Engine::WavFile::Read(AudioRoot() + "/sfx/" + e.name + ".wav");
        ASSERT_TRUE(wav);
        auto rendered = e.render();
        ASSERT_EQ(rendered.size(), wav->samples.size());
        double diff = 0.0;
        for (size_t k = 0; k < rendered.size(); ++k)
            diff = std::max(diff, double(std::fabs(rendered[k] - wav->samples[k])));
        EXPECT_LT(diff, 2.0 / 32768.0 + 1e-4);  // 16-bit rounding only
    }
    EXPECT_EQ(Synth::MusicTracks().size(), 2u);
}

TEST(SynthAudioFiles, EffectsDifferFromEachOther) {
    // Not one beep reused: every pair of effects differs in length or content.
    std::vector<std::vector<float>> all;
    for (const auto& e : Synth::SoundEffects())
        all.push_back(e.render());
    for (size_t a = 0; a < all.size(); ++a) {
        for (size_t b = a + 1; b < all.size(); ++b) {
            if (all[a].size() != all[b].size()) continue;
            double d = 0.0;
            for (size_t k = 0; k < all[a].size(); ++k)
                d += std::fabs(all[a][k] - all[b][k]);
            EXPECT_GT(d / static_cast<double>(all[a].size()), 0.01) << a << " and " << b;
        }
    }
}

}  // namespace
