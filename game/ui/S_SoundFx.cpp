/*
 * Pairs an audio source, created in Awake if a device is current, with a timer coroutine that ends
 * each play. The timer relies on the clip's length, not on the source's state.
 */
#include "game/ui/S_SoundFx.h"

#include "engine/audio/AudioDevice.h"
#include "game/ui/PooledObject.h"
#include "game/ui/S_SoundObjectPool.h"

namespace Corvane::Core {

void S_SoundFx::Awake() {
    if (Engine::AudioDevice* device = Engine::AudioDevice::Current())
        _audioSource = device->CreateSource();
}

void S_SoundFx::OnDisable() {
    if (_audioSource) _audioSource->Stop();
}

void S_SoundFx::Play(const std::shared_ptr<Engine::AudioClip>& clip, bool loop) {
    if (!clip) return;
    // Without a source the timer below still runs, so a silent player is returned as well.
    if (_audioSource) {
        _audioSource->SetClip(clip);
        _audioSource->SetLoop(loop);
        _audioSource->Play();
    }
    StopAllCoroutines();  // a replayed player returns after its latest clip only
    StartCoroutine(IeReturnAfter(clip->length() + ReturnMargin));
}

Engine::Coroutine S_SoundFx::IeReturnAfter(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    // A player without a pool just deactivates itself.
    auto* marker = GetComponent<PooledObject>();
    if (marker && marker->pool)
        marker->pool->ReturnObject(this);
    else
        gameObject().SetActive(false);
}

}  // namespace Corvane::Core
