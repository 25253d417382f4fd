#pragma once
// A one-shot sound player from the effect pool: plays one clip and hands itself back to its
// pool when the clip (plus a short margin) has run, looping or not. Deactivating it silences
// it, so a pool reset stops whatever was playing.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace Corvane::Core {

class S_SoundFx : public Engine::Component {
  public:
    static constexpr float ReturnMargin = 0.1f;

    void Awake() override;
    void OnDisable() override;

    void Play(const std::shared_ptr<Engine::AudioClip>& clip, bool loop = false);

    // Null when no audio device was current at creation.
    Engine::AudioSource* audioSource() const { return _audioSource.get(); }

  private:
    Engine::Coroutine IeReturnAfter(float seconds);

    std::unique_ptr<Engine::AudioSource> _audioSource;
};

}  // namespace Corvane::Core
