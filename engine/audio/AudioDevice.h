#pragma once
// Where sounds come from and go to: loads clips by asset name ("audio/sfx/Ghost_Die.wav")
// and makes sources. The SDL_mixer device plays them; the null device of headless runs and
// tests keeps time only, so code that waits for a clip's end behaves the same. One device is
// current at a time (the app's); game code reaches it through Current().

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace Engine {

class AudioDevice {
  public:
    virtual ~AudioDevice();

    // nullptr, logged, when the file is missing or unreadable, or the name is refused (empty,
    // absolute or climbing out of the assets folder).
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& asset) = 0;
    virtual std::unique_ptr<AudioSource> CreateSource() = 0;

    // The current device; nullptr until one is made current.
    static AudioDevice* Current();
    static void SetCurrent(AudioDevice* device);

  protected:
    // What a clip loaded from the asset is called: its file name without extension.
    static std::string ClipName(const std::string& asset);
};

}  // namespace Engine
