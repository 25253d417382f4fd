/*
 * Simulates playback by comparing a clock with the moment Play was called. The device hands its
 * clock to each source it makes, and a source works out its position and its end from the clip's
 * length, so nothing has to be ticked.
 */
#include "engine/audio/NullAudioDevice.h"

#include <cmath>

#include "engine/audio/WavFile.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

class NullAudioSource final : public AudioSource {
  public:
    explicit NullAudioSource(std::function<double()> now) : _now(std::move(now)) {}

    float time() const override {
        if (!isPlaying() || !clip()) return 0.0f;
        float t = static_cast<float>(_now() - _startedAt);
        float len = clip()->length();
        // A 2 second clip 5 seconds after Play reads 1 when looped. The clock is read again after
        // isPlaying(), so a one-shot is capped at its length; the length test keeps fmod from
        // dividing by zero.
        return loop() && len > 0.0f ? std::fmod(t, len) : std::min(t, len);
    }

  protected:
    void OnPlay() override { _startedAt = _now(); }
    void OnStop() override {}
    void OnVolumeChanged() override {}
    bool OnIsPlaying() const override {
        if (!clip()) return false;
        return loop() || _now() - _startedAt < static_cast<double>(clip()->length());
    }

  private:
    std::function<double()> _now;
    double _startedAt = 0.0;
};

}  // namespace

NullAudioDevice::NullAudioDevice(std::function<double()> now) : _now(std::move(now)) {
    if (!_now) _now = [] { return Time::realtimeSinceStartupAsDouble(); };
}

std::shared_ptr<AudioClip> NullAudioDevice::LoadClip(const std::string& asset) {
    auto path = AssetPaths::Resolve(asset);
    if (!path) {
        Log::Error("AudioDevice: refused the sound name \"" + asset + "\"");
        return nullptr;
    }
    std::string error;
    auto wav = WavFile::Read(*path, &error);
    if (!wav) {
        Log::Error("AudioDevice: cannot load " + error);
        return nullptr;
    }
    // Only the length is kept from the samples read; the clip carries no device data.
    return std::make_shared<AudioClip>(ClipName(asset), wav->lengthSeconds());
}

std::unique_ptr<AudioSource> NullAudioDevice::CreateSource() {
    return std::make_unique<NullAudioSource>(_now);
}

std::shared_ptr<AudioClip> NullAudioDevice::MakeClip(const std::string& name, float lengthSeconds) {
    return std::make_shared<AudioClip>(name, lengthSeconds);
}

}  // namespace Engine
