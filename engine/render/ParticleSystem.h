#pragma once
// A small 2D particle effect: an emitter that runs for `duration` seconds after an optional
// start delay (or loops), emits at a rate and in bursts, and simulates its particles with
// speed, gravity, drag, colour and size over their lifetime. It has the controls effects need
// (Play, Stop, Pause, Clear, Emit) and reports whether it is playing and still alive, with
// or without the effects attached to it as children. No SDL and no clock of its own: the
// owner advances it with Simulate(dt), so headless runs and tests drive it on virtual time.
// The renderers draw its particles (ParticleDraw).

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SeededRandom.h"
#include "engine/render/Color.h"

namespace Engine {

struct ParticleBurst {
    float time = 0.0f;  // seconds into a cycle
    int count = 0;
};

struct ParticleSettings {
    float duration = 1.0f;
    bool loop = false;
    float startDelay = 0.0f;

    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
    float startSpeedMin = 1.0f, startSpeedMax = 1.0f;
    float startSizeMin = 0.1f, startSizeMax = 0.1f;
    float endSizeFactor = 1.0f;  // size at the end of life relative to the start
    Color startColorA = Color::white();
    Color startColorB = Color::white();  // each particle draws its colour between A and B
    Color endColor = Color::white().WithAlpha(0.0f);         // colour multiplier at the end of life
    float startRotationMin = 0.0f, startRotationMax = 0.0f;  // degrees
    float angularVelocityMin = 0.0f, angularVelocityMax = 0.0f;

    Vector2 gravity{0.0f, 0.0f};  // units per second squared
    float drag = 0.0f;            // fraction of velocity lost per second

    float rateOverTime = 10.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;

    // Emission shape: inside a circle of this radius, moving along `direction` (degrees, 90
    // is up) spread by up to half of `spread` to either side.
    float shapeRadius = 0.0f;
    float direction = 90.0f;
    float spread = 360.0f;

    // World simulation leaves emitted particles where they are when the emitter moves (a
    // trail of sparks); local simulation carries them with it.
    bool worldSpace = true;
};

struct Particle {
    Vector2 position;  // absolute in world simulation, relative to the emitter in local
    Vector2 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 0.1f;
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    Color startColor = Color::white();
};

class ParticleSystem {
  public:
    explicit ParticleSystem(ParticleSettings settings = {}, int32_t seed = 0);

    ParticleSettings& settings() { return _settings; }
    const ParticleSettings& settings() const { return _settings; }

    // Where the emitter stands (in the space it is drawn in).
    Vector2 position() const { return _position; }
    void SetPosition(Vector2 p) { _position = p; }

    // Starts from the beginning (with the start delay) unless it already plays; resumes a
    // paused effect.
    void Play(bool withChildren = true);
    // Stops emitting; particles already out play to the end unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits at once, whatever the state.
    void Emit(int count);
    // Advances the effect and its children by dt seconds (nothing while paused).
    void Simulate(float dt, bool withChildren = true);

    // Playing: started and not finished, including the start delay and, without loop, the
    // time after emission until the last particle has gone. Not after Stop or while paused.
    bool isPlaying() const { return _state == State::Playing; }
    bool isPaused() const { return _state == State::Paused; }
    bool isStopped() const { return _state == State::Stopped; }
    bool isEmitting() const;
    // Playing, or any particle still out.
    bool IsAlive(bool withChildren = true) const;

    float duration() const { return _settings.duration; }
    float startDelay() const { return _settings.startDelay; }
    // Seconds into the current cycle (after the delay).
    float time() const { return _cycleTime; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }

    // Current look of a particle.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    // Where a particle is drawn, in the emitter's space.
    Vector2 DrawPositionOf(const Particle& p) const;

    // Non-owning; children follow the "withChildren" calls. They must outlive this effect
    // or be removed first.
    void AddChild(ParticleSystem* child);
    void RemoveChild(ParticleSystem* child);
    const std::vector<ParticleSystem*>& children() const { return _children; }

  private:
    enum class State { Stopped, Playing, Paused };

    void EmitOne();
    void Step(float dt);
    float Range(float a, float b);

    ParticleSettings _settings;
    SeededRandom _random;
    Vector2 _position;
    std::vector<Particle> _particles;
    std::vector<ParticleSystem*> _children;
    State _state = State::Stopped;
    bool _emitting = false;  // in the emission phase of a cycle (may be true while paused)
    float _delayLeft = 0.0f;
    float _cycleTime = 0.0f;
    float _emitCarry = 0.0f;
    size_t _nextBurst = 0;
};

}  // namespace Engine
