/*
 * Maps effect and music types to clips and plays them through a sound pool and a separate music
 * player. Awake claims the single instance and finds the pool; Start fills the maps, finds the
 * music player and applies the stored switches. The static play calls look up the clip on the live
 * instance and pass it on. The switches live in the preferences and are read afresh for each
 * effect, so a change takes effect with the next sound.
 */
#include "game/ui/S_AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/ui/S_BackgroundMusic.h"
#include "game/ui/S_SoundFx.h"
#include "game/ui/S_SoundObjectPool.h"
#include "game/ui/SceneSearch.h"

namespace Corvane::Core {

namespace {
struct ManagerState {
    Engine::Ref<S_AudioManager> instance;
    bool available = false;
};
Engine::RuntimeLocal<ManagerState> g_audioState;

// A key that was never stored reads as off, so on a first run effects stay silent until Start has
// written the defaults.
bool StoredSwitch(const char* key) {
    return Engine::PlayerPrefs::GetBool(key, false);
}

void StoreSwitch(const char* key, bool value) {
    Engine::PlayerPrefs::SetBool(key, value);
    Engine::PlayerPrefs::Save();
}
}  // namespace

S_AudioManager* S_AudioManager::instance() {
    return g_audioState.Get().instance.get();
}

bool S_AudioManager::IsAvailable() {
    auto& s = g_audioState.Get();
    return s.available && s.instance;
}

void S_AudioManager::Awake() {
    auto& s = g_audioState.Get();
    // A later manager destroys its own object and leaves the first one's state untouched.
    if (s.instance && s.instance.get() != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    s.instance = this;
    s.available = true;
    Engine::DontDestroyOnLoad(&gameObject());
    _soundPool = GetComponent<S_SoundObjectPool>();
}

void S_AudioManager::OnDestroy() {
    auto& s = g_audioState.Get();
    if (s.instance.get() == this) {
        s.instance.reset();
        s.available = false;
    }
}

void S_AudioManager::Start() {
    // Entries without a clip are skipped, and emplace keeps the first clip when a type is listed
    // twice.
    for (const auto& entry : sounds)
        if (entry.sfxClip) _nameToSound.emplace(entry.sfxType, entry.sfxClip);
    for (const auto& entry : bgms)
        if (entry.backgroundMusicClip)
            _nameToBgm.emplace(entry.backgroundMusicType, entry.backgroundMusicClip);

    // Must come before the music switch is applied below, because MuteMusic does nothing without a
    // player.
    if (Engine::GameObject* music = SceneSearch::FindObject(BackgroundMusicObjectName))
        _bgMusic = music->GetComponent<S_BackgroundMusic>();

    // A stored choice is applied again, while a missing one is written as on. For music, applying
    // it also mutes or unmutes the player.
    if (Engine::PlayerPrefs::HasKey(SfxEnabledKey))
        SetSoundEnabled(StoredSwitch(SfxEnabledKey));
    else
        StoreSwitch(SfxEnabledKey, true);
    if (Engine::PlayerPrefs::HasKey(MusicEnabledKey))
        SetMusicEnabled(StoredSwitch(MusicEnabledKey));
    else
        StoreSwitch(MusicEnabledKey, true);
}

void S_AudioManager::PlaySound(Sfx soundName, bool loop) {
    // Checked before the lookup, so with effects off a missing clip is not reported either.
    if (!StoredSwitch(SfxEnabledKey)) return;
    if (!IsAvailable()) return;
    S_AudioManager* self = instance();
    auto it = self->_nameToSound.find(soundName);
    if (it == self->_nameToSound.end()) {
        Engine::Log::Error("Unable to find SFX " + std::string(SfxName(soundName)) +
                           " (Spelling is crucial too)");
        return;
    }
    self->PlaySound(it->second, loop);
}

void S_AudioManager::PlaySoundByName(std::string_view soundName, bool loop) {
    if (auto sfx = SfxFromName(soundName)) {
        PlaySound(*sfx, loop);
        return;
    }
    // Stays silent under the same conditions as PlaySound, so an unknown name is logged only when
    // a sound would have been wanted.
    if (!StoredSwitch(SfxEnabledKey) || !IsAvailable()) return;
    Engine::Log::Error("Unable to find SFX " + std::string(soundName) +
                       " (Spelling is crucial too)");
}

void S_AudioManager::PlaySound(const std::shared_ptr<Engine::AudioClip>& clip, bool loop) {
    if (!StoredSwitch(SfxEnabledKey) || !clip || !_soundPool) return;
    // The pool may hand out no player, in which case the sound is skipped.
    if (S_SoundFx* player = _soundPool->GetObject()) player->Play(clip, loop);
}

// The music switch is not consulted: the track changes even while muted, so unmuting brings up the
// current one.
void S_AudioManager::PlayBGMusic(BackgroundMusic bgmName) {
    if (!IsAvailable()) return;
    S_AudioManager* self = instance();
    auto it = self->_nameToBgm.find(bgmName);
    if (it == self->_nameToBgm.end()) {
        Engine::Log::Error("Unable to find BGM " + std::string(BackgroundMusicName(bgmName)) +
                           " (Spelling is crucial too)");
        return;
    }
    if (self->_bgMusic) self->_bgMusic->ChangeAndPlayAudioClip(it->second);
}

void S_AudioManager::MuteMusic(bool mute) {
    if (_bgMusic && _bgMusic->audioSource()) _bgMusic->audioSource()->SetMute(mute);
}

void S_AudioManager::SetSoundEnabled(bool enabled) {
    StoreSwitch(SfxEnabledKey, enabled);
}

void S_AudioManager::SetMusicEnabled(bool enabled) {
    StoreSwitch(MusicEnabledKey, enabled);
    MuteMusic(!enabled);
}

void S_AudioManager::ToggleSound() {
    StoreSwitch(SfxEnabledKey, !StoredSwitch(SfxEnabledKey));
}

void S_AudioManager::ToggleMusic() {
    // The old value doubles as the mute flag: if music was on, off is stored and the player is
    // muted.
    bool old = StoredSwitch(MusicEnabledKey);
    StoreSwitch(MusicEnabledKey, !old);
    MuteMusic(old);
}

// Adds to the authored sounds without replacing them: a type already in the map keeps its clip.
void S_AudioManager::AddSounds(const std::vector<SfxAudioData>& entries) {
    for (const auto& entry : entries)
        if (entry.sfxClip) _nameToSound.emplace(entry.sfxType, entry.sfxClip);
}

// Erases by type without comparing clips; a type not in the map is ignored.
void S_AudioManager::RemoveSounds(const std::vector<SfxAudioData>& entries) {
    for (const auto& entry : entries)
        _nameToSound.erase(entry.sfxType);
}

}  // namespace Corvane::Core
