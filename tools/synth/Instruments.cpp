/*
 * Renders single notes, mostly by handing Render a lambda that computes one sample. Phases,
 * filters and noise sources are locals captured by reference, so they carry on from sample to
 * sample within a note and start afresh for the next one. Bass, Pad and Lead return more than the
 * requested seconds, because their release is added after the note's end. Levels are not
 * normalised here, so the caller balances voices through its mixing gain.
 */
#include "tools/synth/Instruments.h"

#include <cmath>

namespace Synth {

Buffer Bell(const Voice& v, float hz, float seconds, float tau) {
    // Partials of a struck metal bar; higher ones die sooner.
    static constexpr float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f};
    static constexpr float gains[] = {1.0f, 0.55f, 0.3f, 0.18f};
    return Render(seconds, v.sampleRate, [&](float t, size_t) {
        float s = 0.0f;
        for (int k = 0; k < 4; ++k) {
            // The phase is cut to one turn before the sine, which keeps the float argument small
            // in long notes. With tau 0.5 the partials decay with 0.5, 0.25, 0.17 and 0.125
            // seconds.
            s += gains[k] * Sine(std::fmod(hz * ratios[k] * t, 1.0f)) * Decay(t, tau / (1.0f + k));
        }
        return s * std::min(1.0f, t * 2000.0f);
    });
}

Buffer Pluck(const Voice& v, float hz, float seconds, float brightness) {
    // Karplus-Strong: a noise burst circulating in a delay line with a gentle low-pass.
    size_t n = static_cast<size_t>(seconds * v.sampleRate);
    // The delay length sets the pitch and is a whole number of samples: 440 Hz at 44100 gives
    // 100.2, cut to 100. At least two are needed so that the low-pass has a neighbour to blend
    // with.
    size_t period = std::max<size_t>(2, static_cast<size_t>(v.sampleRate / hz));
    Noise noise(v.seed);
    Buffer line(period);
    for (auto& s : line)
        s = noise.White();
    Buffer out(n);
    // Brightness 0 averages neighbours equally and dulls the string fastest; 1 keeps 99 percent of
    // each sample, so the highs last longer.
    float keep = 0.5f + 0.49f * brightness;
    size_t idx = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t next = (idx + 1) % period;
        float s = line[idx];
        line[idx] = (s * keep + line[next] * (1.0f - keep)) * 0.996f;
        out[i] = s;
        idx = next;
    }
    return out;
}

Buffer Kick(const Voice& v, float punch) {
    Phase ph;
    return Render(0.35f, v.sampleRate, [&](float t, size_t) {
        // Punch raises only the starting pitch, not the loudness. The sweep goes through a phase
        // accumulator because multiplying a changing frequency by time would bend the pitch
        // wrongly.
        float hz = Glide(t, 150.0f * punch, 45.0f, 0.12f);
        float body = Sine(ph.Next(hz, v.sampleRate)) * Decay(t, 0.12f);
        float click = t < 0.004f ? (1.0f - t / 0.004f) * 0.6f : 0.0f;
        return body + click;
    });
}

Buffer Snare(const Voice& v, float seconds) {
    Noise noise(v.seed);
    Svf hp;
    Phase ph;
    return Render(seconds, v.sampleRate, [&](float t, size_t) {
        float rattle =
            hp.Process(noise.White(), 1800.0f, 0.2f, v.sampleRate).high * Decay(t, 0.06f);
        float tone = Sine(ph.Next(Glide(t, 260.0f, 180.0f, 0.05f), v.sampleRate)) * Decay(t, 0.04f);
        return rattle * 0.8f + tone * 0.5f;
    });
}

Buffer Hat(const Voice& v, float seconds) {
    Noise noise(v.seed);
    Svf hp;
    return Render(seconds, v.sampleRate, [&](float t, size_t) {
        // The decay follows the requested length, so the hit has fallen to about 4 percent when
        // the buffer ends.
        return hp.Process(noise.White(), 7000.0f, 0.3f, v.sampleRate).high *
               Decay(t, seconds * 0.3f);
    });
}

Buffer Bass(const Voice& v, float hz, float seconds, float cutoff) {
    Phase a, b;
    Svf lp;
    return Render(seconds + 0.08f, v.sampleRate, [&](float t, size_t) {
        float env = Adsr(t, seconds, 0.005f, 0.12f, 0.7f, 0.08f);
        float raw =
            Saw(a.Next(hz, v.sampleRate)) * 0.6f + Sine(b.Next(hz * 0.5f, v.sampleRate)) * 0.6f;
        // The filter opens at twice the cutoff and settles towards half of it: 900 gives 1800
        // falling to 450 Hz.
        float f = cutoff * (0.5f + 1.5f * Decay(t, 0.08f));
        return lp.Process(raw, f, 0.35f, v.sampleRate).low * env;
    });
}

Buffer Pad(const Voice& v, const std::vector<float>& hz, float seconds, float cutoff) {
    // Two oscillators per note, tuned 0.4 percent up and down, each need their own phase. The sum
    // is divided by their number, so hz must not be empty.
    std::vector<Phase> phases(hz.size() * 2);
    Svf lp;
    return Render(seconds + 0.4f, v.sampleRate, [&](float t, size_t) {
        float s = 0.0f;
        for (size_t k = 0; k < hz.size(); ++k) {
            s += Saw(phases[2 * k].Next(hz[k] * 1.004f, v.sampleRate));
            s += Saw(phases[2 * k + 1].Next(hz[k] * 0.996f, v.sampleRate));
        }
        s /= static_cast<float>(hz.size() * 2);
        float env = Adsr(t, seconds, 0.25f, 0.3f, 0.8f, 0.4f);
        return lp.Process(s, cutoff * (0.8f + 0.2f * std::sin(TwoPi * 0.5f * t)), 0.2f,
                          v.sampleRate)
                   .low *
               env;
    });
}

Buffer Lead(const Voice& v, float hz, float seconds, float vibrato) {
    Phase ph;
    Svf lp;
    return Render(seconds + 0.1f, v.sampleRate, [&](float t, size_t) {
        // The vibrato fades in over the first quarter second, so the note starts on pitch.
        float vib = 1.0f + vibrato * std::sin(TwoPi * 5.5f * t) * std::min(1.0f, t * 4.0f);
        float s = Square(ph.Next(hz * vib, v.sampleRate), 0.35f);
        float env = Adsr(t, seconds, 0.01f, 0.1f, 0.6f, 0.1f);
        return lp.Process(s, 3200.0f, 0.1f, v.sampleRate).low * env;
    });
}

Buffer Marimba(const Voice& v, float hz, float seconds) {
    return Render(seconds, v.sampleRate, [&](float t, size_t) {
        float s = Sine(std::fmod(hz * t, 1.0f)) * Decay(t, 0.25f) +
                  0.35f * Sine(std::fmod(hz * 4.0f * t, 1.0f)) * Decay(t, 0.05f) +
                  0.15f * Sine(std::fmod(hz * 10.0f * t, 1.0f)) * Decay(t, 0.015f);
        // A ramp of a third of a millisecond softens the onset.
        return s * std::min(1.0f, t * 3000.0f);
    });
}

}  // namespace Synth
