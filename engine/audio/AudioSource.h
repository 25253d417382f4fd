#pragma once
// A sound source: one clip at a time, looped or not, with a volume in [0, 1] and a mute that
// silences it without losing the volume. Play starts the clip from its beginning; playing
// stays true until a one-shot clip has run out or Stop. The device behind it does the mixing;
// this class keeps the settings so they survive a clip change and read back as set.

#include <memory>

#include "engine/audio/AudioClip.h"

namespace Engine {

class AudioSource {
  public:
    virtual ~AudioSource() = default;

    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    void SetLoop(bool loop) { _loop = loop; }
    bool loop() const { return _loop; }
    void SetVolume(float volume);
    float volume() const { return _volume; }
    void SetMute(bool mute);
    bool mute() const { return _mute; }

    // Without a clip, Play does nothing.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip since Play (wrapping when looped); 0 when not playing.
    virtual float time() const = 0;

  protected:
    virtual void OnPlay() = 0;
    virtual void OnStop() = 0;
    virtual void OnVolumeChanged() = 0;
    virtual bool OnIsPlaying() const = 0;
    float effectiveVolume() const { return _mute ? 0.0f : _volume; }

  private:
    std::shared_ptr<AudioClip> _clip;
    bool _loop = false;
    float _volume = 1.0f;
    bool _mute = false;
    bool _started = false;
};

}  // namespace Engine
