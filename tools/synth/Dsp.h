#pragma once
// The synthesiser's building blocks: a seeded noise source, oscillators, envelopes, a
// state-variable filter, echo and soft clipping, all on plain float buffers at a given sample
// rate. Every sound is made from these, so each one renders the same on every run.

#include <cstdint>
#include <functional>
#include <vector>

namespace Synth {

using Buffer = std::vector<float>;

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;

// xorshift noise: the same seed gives the same sound.
class Noise {
  public:
    explicit Noise(uint32_t seed = 1) : _state(seed ? seed : 1) {}
    float White();    // [-1, 1]
    float Uniform();  // [0, 1)
    float Range(float a, float b) { return a + (b - a) * Uniform(); }

  private:
    uint32_t _state;
};

// Topology-preserving state-variable filter: low, band and high outputs of one stage.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    Out Process(float x, float cutoffHz, float resonance, float sampleRate);
    void Reset() { _ic1 = _ic2 = 0.0f; }

  private:
    float _ic1 = 0.0f, _ic2 = 0.0f;
};

// Phase accumulator for swept oscillators.
class Phase {
  public:
    // Advances by one sample at `hz`; returns the phase in [0, 1).
    float Next(float hz, float sampleRate);
    float value() const { return _p; }

  private:
    float _p = 0.0f;
};

float Sine(float phase);
float Saw(float phase);
float Square(float phase, float duty = 0.5f);
float Triangle(float phase);

// Envelopes of time t in seconds.
float Decay(float t, float tau);                      // exp(-t / tau), 0 before t = 0
float AttackDecay(float t, float attack, float tau);  // linear rise, then exponential fall
float Adsr(float t, float length, float attack, float decay, float sustain, float release);
// Exponential glide from a to b over `time` seconds (held at b afterwards).
float Glide(float t, float a, float b, float time);

float MidiToHz(float note);

void MixInto(Buffer& dst, const Buffer& src, size_t offset, float gain = 1.0f);
// Adds src at offset, wrapping what runs past the end to the start (seamless loops).
void MixWrapped(Buffer& dst, const Buffer& src, size_t offset, float gain = 1.0f);
// With `wrap` the echo runs around the buffer's end into its start (seamless loops).
void Echo(Buffer& b, float sampleRate, float delaySeconds, float feedback, float mix,
          bool wrap = false);
void SoftClip(Buffer& b, float drive);
// Scales to the peak and fades the first and last milliseconds so nothing clicks.
void Finish(Buffer& b, float sampleRate, float peak = 0.89f, float fadeMs = 4.0f);
void Normalize(Buffer& b, float peak);

// Renders `seconds` of sound sample by sample: fn(t, i) returns the sample.
Buffer Render(float seconds, float sampleRate, const std::function<float(float t, size_t i)>& fn);

}  // namespace Synth
