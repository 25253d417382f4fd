/*
 * Assembles the audio objects in code. The manager's tables are filled by walking the effect and
 * music enums and loading a clip for each value, and the music player is a separate object.
 */
#include "game/ui/AudioPrefabs.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "game/ui/S_AudioManager.h"
#include "game/ui/S_BackgroundMusic.h"
#include "game/ui/S_SoundObjectPool.h"

namespace Corvane::Core {

Engine::GameObject* AudioPrefabs::CreateAudioManager(Engine::GameObject* parent) {
    Engine::GameObject* object = Engine::GameObject::Create("AudioManager", parent);
    auto* pool = object->AddComponent<S_SoundObjectPool>();
    pool->initialSize = SoundPoolSize;
    auto* manager = object->AddComponent<S_AudioManager>();
    // Without an audio device both tables stay empty, but the manager and its pool are still made.
    if (Engine::AudioDevice* device = Engine::AudioDevice::Current()) {
        // The index is cast straight to the enum, so Sfx values must run from 0 to SfxCount - 1
        // without gaps; the music loop relies on the same.
        for (int i = 0; i < SfxCount; ++i) {
            auto sfx = static_cast<Sfx>(i);
            if (auto clip = device->LoadClip(SfxAssetPath(sfx)))
                manager->sounds.push_back({sfx, clip});
        }
        for (int i = 0; i < BackgroundMusicCount; ++i) {
            auto music = static_cast<BackgroundMusic>(i);
            if (auto clip = device->LoadClip(BackgroundMusicAssetPath(music)))
                manager->bgms.push_back({music, clip});
        }
    }
    return object;
}

Engine::GameObject* AudioPrefabs::CreateBackgroundMusic(Engine::GameObject* parent) {
    Engine::GameObject* object =
        Engine::GameObject::Create(S_AudioManager::BackgroundMusicObjectName, parent);
    object->AddComponent<S_BackgroundMusic>();
    return object;
}

}  // namespace Corvane::Core
