/*
 * Builds sound one sample at a time, then works on whole buffers. Render calls a function for each
 * sample in order; the phases, noise and filters used inside it keep state between those calls,
 * while the waveforms and envelopes depend only on the values passed in. Rendered notes are summed
 * with MixInto or MixWrapped, and Echo, SoftClip and Normalize then change a buffer in place.
 */
#include "tools/synth/Dsp.h"

#include <algorithm>
#include <cmath>

namespace Synth {

// The state must not be zero, since the shifts would then give zero for good; the constructor
// turns seed 0 into 1. Dropping the low 8 bits leaves 24, which a float holds exactly, so the
// result cannot round up to 1.
float Noise::Uniform() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(_state >> 8) / 16777216.0f;
}

float Noise::White() {
    return Uniform() * 2.0f - 1.0f;
}

Svf::Out Svf::Process(float x, float cutoffHz, float resonance, float sampleRate) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops
    // short of it. Capping resonance keeps the damping k above zero.
    float fc = std::clamp(cutoffHz, 10.0f, sampleRate * 0.45f);
    float g = std::tan(Pi * fc / sampleRate);
    float k = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.98f);
    float a1 = 1.0f / (1.0f + g * (g + k));
    float a2 = g * a1;
    float a3 = g * a2;
    float v3 = x - _ic2;
    float v1 = a1 * _ic1 + a2 * v3;
    float v2 = _ic2 + a2 * _ic1 + a3 * v3;
    _ic1 = 2.0f * v1 - _ic1;
    _ic2 = 2.0f * v2 - _ic2;
    return {v2, v1, x - k * v1 - v2};
}

float Phase::Next(float hz, float sampleRate) {
    float out = _p;
    _p += hz / sampleRate;
    _p -= std::floor(_p);
    return out;
}

float Sine(float p) {
    return std::sin(TwoPi * p);
}
float Saw(float p) {
    return 2.0f * p - 1.0f;
}
float Square(float p, float duty) {
    return p < duty ? 1.0f : -1.0f;
}
float Triangle(float p) {
    return 1.0f - 4.0f * std::fabs(p - 0.5f);
}

float Decay(float t, float tau) {
    return t < 0.0f ? 0.0f : std::exp(-t / tau);
}

float AttackDecay(float t, float attack, float tau) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

float Adsr(float t, float length, float attack, float decay, float sustain, float release) {
    if (t < 0.0f) return 0.0f;
    float level;
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    } else {
        level = sustain;
    }
    if (t > length) {
        // With attack 0.25 and length 0.1 the release starts at level 0.4 and reaches zero after
        // `release` seconds.
        float r = (t - length) / release;
        if (r >= 1.0f) return 0.0f;
        // The level at the note's end decays from where it was.
        float atEnd = length < attack ? length / attack
                      : length < attack + decay
                          ? 1.0f - (1.0f - sustain) * (length - attack) / decay
                          : sustain;
        return atEnd * (1.0f - r);
    }
    return level;
}

float Glide(float t, float a, float b, float time) {
    if (t <= 0.0f) return a;
    if (t >= time) return b;
    // Equal times give equal pitch ratios: from 150 to 45 the halfway value is about 82, not 97.5.
    // Both ends must be nonzero and of the same sign.
    return a * std::pow(b / a, t / time);
}

float MidiToHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

void MixInto(Buffer& dst, const Buffer& src, size_t offset, float gain) {
    // Also keeps the unsigned subtraction below from wrapping round.
    if (offset >= dst.size()) return;
    size_t n = std::min(src.size(), dst.size() - offset);
    for (size_t i = 0; i < n; ++i)
        dst[offset + i] += src[i] * gain;
}

void MixWrapped(Buffer& dst, const Buffer& src, size_t offset, float gain) {
    if (dst.empty()) return;
    for (size_t i = 0; i < src.size(); ++i)
        dst[(offset + i) % dst.size()] += src[i] * gain;
}

void Echo(Buffer& b, float sampleRate, float delaySeconds, float feedback, float mix, bool wrap) {
    size_t d = static_cast<size_t>(delaySeconds * sampleRate);
    const size_t n = b.size();
    if (d == 0 || d >= n) return;
    Buffer wet(n, 0.0f);
    if (!wrap) {
        for (size_t i = d; i < n; ++i)
            wet[i] = (b[i - d] + wet[i - d] * feedback);
    } else {
        // Around the loop a few times, so the echoes of the end are heard at the start.
        for (size_t pass = 0; pass < 4; ++pass) {
            // Each pass overwrites wet but reads what the last pass left near the end, so the
            // first d samples pick up the tail's echoes.
            for (size_t i = 0; i < n; ++i) {
                size_t j = (i + n - d) % n;
                wet[i] = b[j] + wet[j] * feedback;
            }
        }
    }
    for (size_t i = 0; i < n; ++i)
        b[i] += wet[i] * mix;
}

void SoftClip(Buffer& b, float drive) {
    // Dividing by this maps an input of 1 back to 1; drive must not be zero.
    float norm = std::tanh(drive);
    for (float& s : b)
        s = std::tanh(s * drive) / norm;
}

void Normalize(Buffer& b, float peak) {
    float m = 0.0f;
    for (float s : b)
        m = std::max(m, std::fabs(s));
    if (m <= 1e-9f) return;
    float g = peak / m;
    for (float& s : b)
        s *= g;
}

void Finish(Buffer& b, float sampleRate, float peak, float fadeMs) {
    Normalize(b, peak);
    // Half the buffer at most, so the two fades never overlap in a very short sound.
    size_t n = std::min(b.size() / 2, static_cast<size_t>(fadeMs * 0.001f * sampleRate));
    for (size_t i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(n);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

Buffer Render(float seconds, float sampleRate, const std::function<float(float, size_t)>& fn) {
    size_t n = static_cast<size_t>(seconds * sampleRate);
    Buffer b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = fn(static_cast<float>(i) / sampleRate, i);
    return b;
}

}  // namespace Synth
