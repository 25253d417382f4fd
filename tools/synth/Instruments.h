#pragma once
// Voices the effects and the music loops are played on: a bell with inharmonic partials, a
// plucked string, drums (kick, snare, hat), a filtered bass, a detuned pad and a square lead.
// Each returns one note as a buffer that the caller mixes in at the note's start.

#include "tools/synth/Dsp.h"

namespace Synth {

struct Voice {
    float sampleRate = 44100.0f;
    uint32_t seed = 1;
};

Buffer Bell(const Voice& v, float hz, float seconds, float tau);
Buffer Pluck(const Voice& v, float hz, float seconds, float brightness = 0.5f);
Buffer Kick(const Voice& v, float punch = 1.0f);
Buffer Snare(const Voice& v, float seconds = 0.22f);
Buffer Hat(const Voice& v, float seconds = 0.05f);
Buffer Bass(const Voice& v, float hz, float seconds, float cutoff = 900.0f);
Buffer Pad(const Voice& v, const std::vector<float>& hz, float seconds, float cutoff = 1400.0f);
Buffer Lead(const Voice& v, float hz, float seconds, float vibrato = 0.01f);
Buffer Marimba(const Voice& v, float hz, float seconds);

}  // namespace Synth
