#pragma once
// The audio manager, one for the whole run: plays sound effects by name on pooled one-shot
// players and changes the background music, and keeps the two stored switches
// "sfx_enabled" and "music_enabled" (main store). Effects are heard only while
// "sfx_enabled" is on; the music switch mutes the music player without stopping it.

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/AudioData.h"
#include "game/ui/Sfx.h"

namespace Corvane::Core {

class S_BackgroundMusic;
class S_SoundObjectPool;

class S_AudioManager : public Engine::Component {
  public:
    static constexpr const char* SfxEnabledKey = "sfx_enabled";
    static constexpr const char* MusicEnabledKey = "music_enabled";
    static constexpr const char* BackgroundMusicObjectName = "BackgroundMusic";

    std::vector<SfxAudioData> sounds;       // authored
    std::vector<BackgroundMusicData> bgms;  // authored

    static S_AudioManager* instance();
    static bool IsAvailable();

    static void PlaySound(Sfx soundName, bool loop = false);
    // For code that names effects by text ("Ghost_Die"); an unknown name is reported as a
    // missing effect.
    static void PlaySoundByName(std::string_view soundName, bool loop = false);
    static void PlayBGMusic(BackgroundMusic bgmName);
    void PlaySound(const std::shared_ptr<Engine::AudioClip>& clip, bool loop = false);

    void SetSoundEnabled(bool enabled);
    void SetMusicEnabled(bool enabled);
    void ToggleSound();
    void ToggleMusic();

    void AddSounds(const std::vector<SfxAudioData>& entries);
    void RemoveSounds(const std::vector<SfxAudioData>& entries);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    S_SoundObjectPool* soundPool() const { return _soundPool.get(); }
    S_BackgroundMusic* bgMusic() const { return _bgMusic.get(); }
    bool HasSound(Sfx sfx) const { return _nameToSound.contains(sfx); }

  private:
    void MuteMusic(bool mute);

    std::map<Sfx, std::shared_ptr<Engine::AudioClip>> _nameToSound;
    std::map<BackgroundMusic, std::shared_ptr<Engine::AudioClip>> _nameToBgm;
    Engine::Ref<S_SoundObjectPool> _soundPool;
    Engine::Ref<S_BackgroundMusic> _bgMusic;
};

}  // namespace Corvane::Core
