/*
 * Keeps one looping audio source and changes its track in two chained tweens.
 * ChangeAndPlayAudioClip fades the volume from 1 to 0, then OnFadedOut swaps the clip and fades
 * back up. _incoming names the target from the request until the fade-in ends, and with _fade
 * decides how a request made during a change is treated.
 */
#include "game/ui/S_BackgroundMusic.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeLocal.h"

namespace Corvane::Core {

namespace {
Engine::RuntimeLocal<Engine::Ref<S_BackgroundMusic>> g_music;
}

S_BackgroundMusic* S_BackgroundMusic::instance() {
    return g_music.Get().get();
}

void S_BackgroundMusic::Awake() {
    auto& live = g_music.Get();
    if (live && live.get() != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    live = this;
    Engine::DontDestroyOnLoad(&gameObject());
    // Without a device the source stays null, and volume and track requests do nothing.
    if (Engine::AudioDevice* device = Engine::AudioDevice::Current()) {
        _audioSource = device->CreateSource();
        _audioSource->SetLoop(true);
    }
}

void S_BackgroundMusic::OnDestroy() {
    auto& live = g_music.Get();
    if (live.get() == this) live.reset();
}

void S_BackgroundMusic::SetVolume(float v) {
    if (_audioSource) _audioSource->SetVolume(v);
}

// Tracks are compared by clip name. If A is fading out for B, asking for B changes nothing, asking
// for A restores A at full volume, and asking for C starts a new fade-out towards C, so B is never
// heard.
void S_BackgroundMusic::ChangeAndPlayAudioClip(const std::shared_ptr<Engine::AudioClip>& clip) {
    if (!clip || !_audioSource) return;
    const auto& playing = _audioSource->clip();
    bool sameAsPlaying = playing && playing->name() == clip->name();
    if (_fade.IsRunning() && _incoming) {
        // While a change runs, the track that counts is the one on its way in.
        if (_incoming->name() == clip->name()) return;
        if (sameAsPlaying) {
            // Back to the track still fading out: the change is called off.
            _fade.Cancel();
            _incoming.reset();
            SetVolume(1.0f);
            return;
        }
    } else if (sameAsPlaying) {
        return;
    }
    // The old tween has to stop first, or its completion would still switch to the earlier target.
    // The first track also passes through this fade, so it starts after FadeOutSeconds.
    _fade.Cancel();
    _incoming = clip;
    _fade = Engine::Tween::Value(&gameObject(), 1.0f, 0.0f, FadeOutSeconds,
                                 [this](float v) { SetVolume(v); })
                .SetEase(Engine::EaseType::EaseInBack)
                .SetOnComplete([this, clip] { OnFadedOut(clip); });
}

void S_BackgroundMusic::OnFadedOut(std::shared_ptr<Engine::AudioClip> clip) {
    // Swapped while the fade-out has just ended, so the cut between tracks is not heard.
    _audioSource->SetClip(clip);
    _audioSource->Play();
    _fade = Engine::Tween::Value(&gameObject(), 0.0f, 1.0f, FadeInSeconds,
                                 [this](float v) { SetVolume(v); })
                .SetEase(Engine::EaseType::EaseInBack)
                .SetOnComplete([this] { _incoming.reset(); });
}

}  // namespace Corvane::Core
