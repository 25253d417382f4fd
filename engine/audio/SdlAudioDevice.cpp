/*
 * Plays clips through SDL_mixer channels. A source asks the device to start its chunk, keeps the
 * channel number it gets back and passes itself as owner with each later call. The device checks
 * both against _owners before touching the channel, because a channel whose sound has ended can be
 * given to another source. Sources hold a plain reference to the device, so it must outlive them.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

constexpr int InitialChannels = 16;
constexpr int MaxChannels = 256;

class SdlAudioSource final : public AudioSource {
  public:
    explicit SdlAudioSource(SdlAudioDevice& device) : _device(device) {}
    // Runs before the base class lets go of its clip, so the channel is halted while the chunk is
    // still held.
    ~SdlAudioSource() override { _device.Halt(_channel, this); }

    float time() const override {
        if (!isPlaying() || !clip()) return 0.0f;
        float t = _device.PlayedSeconds(_channel, this);
        float len = clip()->length();
        return loop() && len > 0.0f ? std::fmod(t, len) : std::min(t, len);
    }

  protected:
    void OnPlay() override {
        // The result may be -1 when no channel is free; the device's range checks then make later
        // calls do nothing, and the source reads as not playing.
        _channel = _device.Start(clip()->deviceData(), loop(), effectiveVolume(), this);
    }
    void OnStop() override {
        _device.Halt(_channel, this);
        _channel = -1;
    }
    // Before Play the channel is -1 and this does nothing; the setting is picked up by OnPlay.
    // Muting sends volume 0 and the sound runs on silently.
    void OnVolumeChanged() override { _device.SetChannelVolume(_channel, effectiveVolume(), this); }
    bool OnIsPlaying() const override {
        return clip() && _device.IsPlaying(_channel, clip()->deviceData(), this);
    }

  private:
    SdlAudioDevice& _device;
    int _channel = -1;
};

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Create(std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlAudioDevice> {
        if (error) *error = why;
        return nullptr;
    };
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail(std::string("cannot start audio: ") + SDL_GetError());
    }
    // Set as soon as the step succeeds: if a later one fails, destroying d undoes just what was
    // started.
    d->_audioStarted = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        return fail(std::string("cannot open audio output: ") + Mix_GetError());
    }
    d->_mixerOpen = true;
    Uint16 format = 0;
    // The device may open with other values than those asked for, and LoadClip needs the real ones
    // to work out lengths.
    Mix_QuerySpec(&d->_frequency, &format, &d->_channels);
    d->_bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    int n = Mix_AllocateChannels(InitialChannels);
    d->_owners.assign(static_cast<size_t>(n), nullptr);
    d->_startTicks.assign(static_cast<size_t>(n), 0);
    return d;
}

std::unique_ptr<AudioDevice> SdlAudioDevice::OpenCurrent(bool headless) {
    std::unique_ptr<AudioDevice> device;
    if (!headless) {
        std::string error;
        device = Create(&error);
        if (!device) Log::Warning("AudioDevice: playing without sound: " + error);
    }
    if (!device) device = std::make_unique<NullAudioDevice>();
    // Current() holds only a raw pointer, so the caller must keep the returned device alive for as
    // long as it is to be used.
    AudioDevice::SetCurrent(device.get());
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (_mixerOpen) {
        // -1 halts all channels, before the mixer under them is closed.
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    if (_audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> SdlAudioDevice::LoadClip(const std::string& asset) {
    auto path = AssetPaths::Resolve(asset);
    if (!path) {
        Log::Error("AudioDevice: refused the sound name \"" + asset + "\"");
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path->c_str());
    if (!chunk) {
        Log::Error("AudioDevice: cannot load " + *path + ": " + Mix_GetError());
        return nullptr;
    }
    // Mix_LoadWAV converts to the output format, so the length follows from the device's rate and
    // sample size, not the file's. At 44100 Hz, stereo, 16 bits, a frame is 4 bytes and 176400
    // bytes last 1 second.
    const double frameBytes = static_cast<double>(_channels * _bytesPerSample);
    float length = static_cast<float>(chunk->alen / frameBytes / _frequency);
    // The chunk is freed when the last source lets go of the clip.
    std::shared_ptr<void> data(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
    return std::make_shared<AudioClip>(ClipName(asset), length, std::move(data));
}

std::unique_ptr<AudioSource> SdlAudioDevice::CreateSource() {
    return std::make_unique<SdlAudioSource>(*this);
}

int SdlAudioDevice::Start(void* chunk, bool loop, float volume, const void* owner) {
    if (!chunk) return -1;
    auto* c = static_cast<Mix_Chunk*>(chunk);
    // -1 as channel picks the first free one; -1 as loop count repeats without end, while 0 plays
    // once.
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // Growth doubles the channels, 16, 32, 64 and so on up to 256, then tries once more. Both
    // vectors are resized with the mixer so that a channel number always indexes them; existing
    // entries keep their places.
    if (channel < 0 && static_cast<int>(_owners.size()) < MaxChannels) {
        int n = Mix_AllocateChannels(
            static_cast<int>(std::min<size_t>(_owners.size() * 2, MaxChannels)));
        _owners.resize(static_cast<size_t>(n), nullptr);
        _startTicks.resize(static_cast<size_t>(n), 0);
        channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    if (channel < 0) {
        Log::Warning(std::string("AudioDevice: no channel free: ") + Mix_GetError());
        return -1;
    }
    // Set on each start, since a channel keeps the volume its previous user left. Volume 0.5
    // becomes 64 of MIX_MAX_VOLUME's 128.
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Overwrites the previous owner, which from here on fails the owner checks and can no longer
    // affect this channel.
    _owners[static_cast<size_t>(channel)] = owner;
    _startTicks[static_cast<size_t>(channel)] = SDL_GetTicks64();
    return channel;
}

void SdlAudioDevice::Halt(int channel, const void* owner) {
    if (channel < 0 || channel >= static_cast<int>(_owners.size())) return;
    if (_owners[static_cast<size_t>(channel)] != owner) return;  // the channel moved on
    Mix_HaltChannel(channel);
    _owners[static_cast<size_t>(channel)] = nullptr;
}

void SdlAudioDevice::SetChannelVolume(int channel, float volume, const void* owner) {
    if (channel < 0 || channel >= static_cast<int>(_owners.size())) return;
    if (_owners[static_cast<size_t>(channel)] != owner) return;
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlAudioDevice::IsPlaying(int channel, const void* chunk, const void* owner) const {
    if (channel < 0 || channel >= static_cast<int>(_owners.size())) return false;
    if (_owners[static_cast<size_t>(channel)] != owner) return false;
    // Both tests are needed: Mix_GetChunk still returns the last chunk after it has finished.
    return Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == chunk;
}

float SdlAudioDevice::PlayedSeconds(int channel, const void* owner) const {
    if (channel < 0 || channel >= static_cast<int>(_owners.size())) return 0.0f;
    if (_owners[static_cast<size_t>(channel)] != owner) return 0.0f;
    // Ticks are milliseconds: started at 5000 and asked at 6500 gives 1.5. The count runs on past
    // the clip's end, so the source wraps or caps it.
    return static_cast<float>(SDL_GetTicks64() - _startTicks[static_cast<size_t>(channel)]) /
           1000.0f;
}

}  // namespace Engine
