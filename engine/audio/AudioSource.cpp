/*
 * Keeps a source's settings and turns public calls into the device's hooks, with _started ensuring
 * that OnStop runs only after an OnPlay.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace Engine {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // A new clip replaces the sound, as a player changing tracks expects.
    if (_started && clip != _clip) Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    OnVolumeChanged();
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    OnVolumeChanged();
}

void AudioSource::Play() {
    if (!_clip) return;
    if (_started) OnStop();
    _started = true;
    OnPlay();
}

void AudioSource::Stop() {
    if (!_started) return;
    _started = false;
    OnStop();
}

// A one-shot that has run out leaves _started true, so the hook has the last word.
bool AudioSource::isPlaying() const {
    return _started && OnIsPlaying();
}

}  // namespace Engine
