#pragma once
// The music player, one for the whole run: it plays one looping track and changes tracks by
// fading the old one out (0.5 s) and the new one in (1 s), both on the ease-in-back curve.
// Asking for the track already playing (or already on its way in) changes nothing.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Tween.h"

namespace Corvane::Core {

class S_BackgroundMusic : public Engine::Component {
  public:
    static constexpr float FadeOutSeconds = 0.5f;
    static constexpr float FadeInSeconds = 1.0f;

    static S_BackgroundMusic* instance();

    void Awake() override;
    void OnDestroy() override;

    void ChangeAndPlayAudioClip(const std::shared_ptr<Engine::AudioClip>& clip);

    // Null when no audio device was current at creation.
    Engine::AudioSource* audioSource() const { return _audioSource.get(); }
    bool isChanging() const { return _fade.IsRunning(); }

  private:
    void OnFadedOut(std::shared_ptr<Engine::AudioClip> clip);
    void SetVolume(float v);

    std::unique_ptr<Engine::AudioSource> _audioSource;
    std::shared_ptr<Engine::AudioClip> _incoming;  // the track a running change leads to
    Engine::TweenHandle _fade;
};

}  // namespace Corvane::Core
