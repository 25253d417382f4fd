#pragma once
// The audio device of headless runs and tests: clips are real files (their length is read
// from them) but nothing is heard. A source plays from Play until its clip's length has
// passed on the runtime's clock (virtual in tests), or for ever when looped, so pooled
// players return on time and music fades run as they would.

#include <functional>

#include "engine/audio/AudioDevice.h"

namespace Engine {

class NullAudioDevice final : public AudioDevice {
  public:
    // `now` gives seconds; by default the current runtime's real time.
    explicit NullAudioDevice(std::function<double()> now = {});

    std::shared_ptr<AudioClip> LoadClip(const std::string& asset) override;
    std::unique_ptr<AudioSource> CreateSource() override;

    // A clip that exists only in memory, for tests.
    static std::shared_ptr<AudioClip> MakeClip(const std::string& name, float lengthSeconds);

  private:
    std::function<double()> _now;
};

}  // namespace Engine
