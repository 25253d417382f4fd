#pragma once
// Builds the audio objects the first scene holds: the manager (with its player pool and the
// effect and music tables filled from the sound files) and the music player named
// "BackgroundMusic". A file that cannot be loaded leaves its entry out, so asking for it
// later reports the missing effect or track.

namespace Engine {
class GameObject;
}

namespace Corvane::Core {

class AudioPrefabs {
  public:
    static constexpr int SoundPoolSize = 6;

    static Engine::GameObject* CreateAudioManager(Engine::GameObject* parent = nullptr);
    static Engine::GameObject* CreateBackgroundMusic(Engine::GameObject* parent = nullptr);
};

}  // namespace Corvane::Core
