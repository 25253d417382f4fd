#pragma once
// The audio device that plays: SDL_mixer with a channel per playing source (the channel count
// grows when every channel is busy, so overlapping effects are never cut). Clips are decoded
// once into mixer chunks. In CI SDL's dummy audio driver stands in for a sound card. The
// mixer's channels are process-wide: make one device at a time.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Engine {

class SdlAudioDevice final : public AudioDevice {
  public:
    // nullptr, with the reason in *error, when no audio output can be opened.
    static std::unique_ptr<SdlAudioDevice> Create(std::string* error = nullptr);
    // The app's device, made current: this one, or the null device when headless or when no
    // output can be opened (logged as a warning: the game runs on without sound).
    static std::unique_ptr<AudioDevice> OpenCurrent(bool headless);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::shared_ptr<AudioClip> LoadClip(const std::string& asset) override;
    std::unique_ptr<AudioSource> CreateSource() override;

    int sampleRate() const { return _frequency; }
    int channelCount() const { return static_cast<int>(_owners.size()); }

    // For the sources: a free channel playing `chunk`, or -1.
    int Start(void* chunk, bool loop, float volume, const void* owner);
    void Halt(int channel, const void* owner);
    void SetChannelVolume(int channel, float volume, const void* owner);
    bool IsPlaying(int channel, const void* chunk, const void* owner) const;
    // Seconds the channel has played, from the mixer's own clock.
    float PlayedSeconds(int channel, const void* owner) const;

  private:
    SdlAudioDevice() = default;

    int _frequency = 44100;
    int _channels = 2;
    int _bytesPerSample = 2;
    bool _audioStarted = false;
    bool _mixerOpen = false;
    std::vector<const void*> _owners;  // per mixer channel, the source that started it
    std::vector<uint64_t> _startTicks;
};

}  // namespace Engine
