/*
 * Checks WAV reading and writing and the two audio devices, the silent one and the SDL one. The
 * fixture writes a half-second tone into an output folder and points the asset root there, so
 * clips load by relative path as in the app. Null device tests supply their own clock and can
 * therefore check exact playing positions, while the SDL test runs in real time and uses looping
 * clips so that none ends before it is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

// The folder comes from the build as a macro. Its files stay between runs, so tests have to
// overwrite what they find.
const std::string OutDir = MIREFALL_AUDIO_TEST_OUT;

// A folder of test sounds used as the asset root.
class AudioFiles : public ::testing::Test {
  protected:
    // Runs before each test and rewrites the tone, so a test never depends on what an earlier one
    // left behind.
    void SetUp() override {
        std::filesystem::create_directories(OutDir + "/audio");
        setenv("MIREFALL_ASSETS", OutDir.c_str(), 1);
        WavData tone;
        tone.sampleRate = 22050;
        tone.channels = 1;
        // 11025 samples at 22050 per second make 0.5 s, the length the clip tests expect.
        for (int i = 0; i < 11025; ++i)
            tone.samples.push_back(0.5f * std::sin(i * 0.1f));
        ASSERT_TRUE(WavFile::Write(OutDir + "/audio/tone.wav", tone));
    }
};

TEST_F(AudioFiles, WavRoundTripKeepsFormatAndSamples) {
    WavData stereo;
    stereo.sampleRate = 44100;
    stereo.channels = 2;
    // Left and right samples alternate, so six values are three frames. The last two lie outside
    // -1 to 1, to show that writing clips them.
    stereo.samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};
    ASSERT_TRUE(WavFile::Write(OutDir + "/rt.wav", stereo));
    auto back = WavFile::Read(OutDir + "/rt.wav");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sampleRate, 44100);
    EXPECT_EQ(back->channels, 2);
    ASSERT_EQ(back->samples.size(), 6u);
    EXPECT_EQ(back->frameCount(), 3u);
    EXPECT_NEAR(back->samples[1], 1.0f, 1e-4f);
    EXPECT_NEAR(back->samples[3], 0.5f, 1e-4f);
    EXPECT_NEAR(back->samples[4], 1.0f, 1e-4f);  // clipped
    EXPECT_NEAR(back->samples[5], -1.0f, 1e-4f);
}

TEST_F(AudioFiles, BrokenWavFilesAreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(WavFile::Read(OutDir + "/nothing.wav", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    {
        // A data chunk that claims far more bytes than the file has.
        const char junk[] = "RIFF\x10\0\0\0WAVEdata\xff\xff\xff\x7f";
        // Binary mode keeps the bytes as given. The claimed data size is 0x7fffffff, about 2 GB,
        // so a reader has to compare it with the file before allocating or reading.
        std::ofstream f(OutDir + "/junk.wav", std::ios::binary);
        // The literal contains zero bytes, so strlen would stop early; sizeof counts them, and the
        // 1 taken off is the closing terminator.
        f.write(junk, sizeof junk - 1);
    }
    EXPECT_FALSE(WavFile::Read(OutDir + "/junk.wav", &error));
    EXPECT_NE(error.find("truncated"), std::string::npos);
    // Cut a good file short.
    auto good = std::filesystem::file_size(OutDir + "/audio/tone.wav");
    // Without overwriting, the copy would fail on the file left by the previous run.
    std::filesystem::copy_file(OutDir + "/audio/tone.wav", OutDir + "/short.wav",
                               std::filesystem::copy_options::overwrite_existing);
    // The header still promises the full length, so the reader has to notice that 100 bytes are
    // gone.
    std::filesystem::resize_file(OutDir + "/short.wav", good - 100);
    EXPECT_FALSE(WavFile::Read(OutDir + "/short.wav", &error));
}

TEST_F(AudioFiles, NullDeviceSourcesPlayForTheClipLength) {
    double now = 0.0;
    // The device reads now through the reference, so the assignments below move playback without
    // sleeping.
    NullAudioDevice device([&] { return now; });
    auto clip = device.LoadClip("audio/tone.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    auto source = device.CreateSource();
    source->Play();
    EXPECT_FALSE(source->isPlaying());  // no clip yet
    source->SetClip(clip);
    source->Play();
    now = 0.3;
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 1e-5f);
    // The clip began at 0 and lasts 0.5 s, so it has just run out.
    now = 0.51;
    EXPECT_FALSE(source->isPlaying());
    source->SetLoop(true);
    // Starts again from the beginning at 0.51; the position checked below is counted from here.
    source->Play();
    now = 5.2;
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.19f, 1e-4f);  // 4.69 s after Play, looping every 0.5 s
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFiles, SourceSettingsReadBackAsSet) {
    NullAudioDevice device([] { return 0.0; });
    auto s = device.CreateSource();
    // Volume is held within 0 to 1, so 1.7 reads back as 1 and -1 as 0.
    s->SetVolume(1.7f);
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    s->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(s->volume(), 0.0f);
    s->SetVolume(0.25f);
    s->SetMute(true);
    EXPECT_TRUE(s->mute());
    EXPECT_FLOAT_EQ(s->volume(), 0.25f);  // muting keeps the volume
}

TEST_F(AudioFiles, MissingOrRefusedSoundsAreLogged) {
    LogCapture log;
    NullAudioDevice device([] { return 0.0; });
    // A file that isn't there, a path climbing out of the asset root and an absolute path each
    // give no clip and exactly one log entry.
    EXPECT_FALSE(device.LoadClip("audio/none.wav"));
    EXPECT_FALSE(device.LoadClip("../audio/tone.wav"));
    EXPECT_FALSE(device.LoadClip("/etc/passwd"));
    EXPECT_EQ(log.Entries().size(), 3u);
}

// The dummy driver (set for every test) mixes without a sound card.
TEST_F(AudioFiles, SdlDevicePlaysAndStopsClips) {
    std::string error;
    auto device = SdlAudioDevice::Create(&error);
    ASSERT_TRUE(device) << error;
    auto clip = device->LoadClip("audio/tone.wav");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    auto a = device->CreateSource();
    a->SetClip(clip);
    // Looping keeps the source playing however slowly the test runs, as the mixer follows real
    // time.
    a->SetLoop(true);
    a->Play();
    EXPECT_TRUE(a->isPlaying());
    a->SetVolume(0.5f);
    a->SetMute(true);
    EXPECT_TRUE(a->isPlaying());  // muted is still playing
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    // More overlapping sources than the mixer starts with: none is refused.
    std::vector<std::unique_ptr<AudioSource>> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(device->CreateSource());
        many.back()->SetClip(clip);
        many.back()->SetLoop(true);
        many.back()->Play();
    }
    for (auto& s : many)
        EXPECT_TRUE(s->isPlaying());
    EXPECT_GE(device->channelCount(), 40);
    // A source whose channel was taken over does not report the other's sound as its own.
    many[0]->Stop();
    // The stop above frees a channel that this source may be given. The old source must go on
    // reporting that it is not playing even if that channel sounds again.
    auto b = device->CreateSource();
    b->SetClip(clip);
    b->SetLoop(true);
    b->Play();
    EXPECT_FALSE(many[0]->isPlaying());
    EXPECT_TRUE(b->isPlaying());
}

TEST_F(AudioFiles, TheAppsDeviceIsCurrentAndHeadlessIsSilent) {
    {
        // The inner block destroys the device before the check below it that no device is current.
        auto headless = SdlAudioDevice::OpenCurrent(true);
        EXPECT_EQ(AudioDevice::Current(), headless.get());
        EXPECT_NE(dynamic_cast<NullAudioDevice*>(headless.get()), nullptr);
    }
    EXPECT_EQ(AudioDevice::Current(), nullptr);  // a destroyed device stops being current
    auto playing = SdlAudioDevice::OpenCurrent(false);
    EXPECT_NE(dynamic_cast<SdlAudioDevice*>(playing.get()), nullptr);
    EXPECT_TRUE(playing->LoadClip("audio/tone.wav"));
}

}  // namespace
}  // namespace Engine
