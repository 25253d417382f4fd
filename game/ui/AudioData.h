#pragma once
// Authored entries of the audio manager's tables: a sound effect or a music track and the
// clip that plays for it. An entry whose file could not be loaded has no clip.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "game/ui/Sfx.h"

namespace Corvane::Core {

struct SfxAudioData {
    Sfx sfxType = Sfx::Button_Press;
    std::shared_ptr<Engine::AudioClip> sfxClip;
};

struct BackgroundMusicData {
    BackgroundMusic backgroundMusicType = BackgroundMusic::Menu;
    std::shared_ptr<Engine::AudioClip> backgroundMusicClip;
};

}  // namespace Corvane::Core
