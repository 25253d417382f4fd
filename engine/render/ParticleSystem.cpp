/*
 * Runs a particle effect as a small state machine over a list of live particles, advanced by the
 * caller's dt. Play arms the delay, cycle clock and burst index; Simulate hands time to Step,
 * which first ages what is out and then spends the time on delay and emission. New particles all
 * enter through EmitOne, which draws their values from the seeded generator. Colour, size and
 * drawing position are derived from age and settings when asked for, not stored.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace Engine {

ParticleSystem::ParticleSystem(ParticleSettings settings, int32_t seed)
    : _settings(std::move(settings)), _random(seed) {}

// Resuming from a pause keeps the delay, cycle time and burst position; a start from Stopped
// resets them but leaves particles still out from an earlier run. Children get the call even when
// this effect already plays.
void ParticleSystem::Play(bool withChildren) {
    if (_state == State::Paused) {
        _state = State::Playing;
    } else if (_state == State::Stopped) {
        _state = State::Playing;
        _emitting = true;
        _delayLeft = std::max(0.0f, _settings.startDelay);
        _cycleTime = 0.0f;
        _emitCarry = 0.0f;
        _nextBurst = 0;
    }
    if (withChildren) {
        for (auto* c : _children)
            c->Play(true);
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    _state = State::Stopped;
    _emitting = false;
    if (clear) _particles.clear();
    if (withChildren) {
        for (auto* c : _children)
            c->Stop(true, clear);
    }
}

void ParticleSystem::Pause(bool withChildren) {
    if (_state == State::Playing) _state = State::Paused;
    if (withChildren) {
        for (auto* c : _children)
            c->Pause(true);
    }
}

void ParticleSystem::Clear(bool withChildren) {
    _particles.clear();
    if (withChildren) {
        for (auto* c : _children)
            c->Clear(true);
    }
}

bool ParticleSystem::isEmitting() const {
    return _state == State::Playing && _emitting && _delayLeft <= 0.0f;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_state != State::Stopped || !_particles.empty()) return true;
    if (withChildren) {
        for (auto* c : _children) {
            if (c->IsAlive(true)) return true;
        }
    }
    return false;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

float ParticleSystem::Range(float a, float b) {
    // Equal ends draw no random number, so widening a fixed setting into a range shifts every
    // later value for the same seed.
    if (a == b) return a;
    return a + (b - a) * static_cast<float>(_random.NextDouble());
}

void ParticleSystem::EmitOne() {
    // At the cap the request is dropped, not queued.
    if (static_cast<int>(_particles.size()) >= _settings.maxParticles) return;
    const auto& s = _settings;
    Particle p;
    // Direction 90 with spread 60 gives angles from 60 to 120 degrees.
    float angle = (s.direction + Range(-0.5f, 0.5f) * s.spread) * Mathf::Deg2Rad;
    Vector2 dir{std::cos(angle), std::sin(angle)};
    Vector2 offset;
    if (s.shapeRadius > 0.0f) {
        // Uniform over the disc's area.
        float r = s.shapeRadius * std::sqrt(Range(0.0f, 1.0f));
        float a = Range(0.0f, 2.0f * Mathf::PI);
        offset = {r * std::cos(a), r * std::sin(a)};
    }
    p.position = s.worldSpace ? _position + offset : offset;
    p.velocity = dir * Range(s.startSpeedMin, s.startSpeedMax);
    // The floor keeps the age fraction in ColorOf and SizeOf finite.
    p.lifetime = std::max(1e-3f, Range(s.startLifetimeMin, s.startLifetimeMax));
    p.startSize = Range(s.startSizeMin, s.startSizeMax);
    p.rotation = Range(s.startRotationMin, s.startRotationMax);
    p.angularVelocity = Range(s.angularVelocityMin, s.angularVelocityMax);
    p.startColor = Color::Lerp(s.startColorA, s.startColorB, Range(0.0f, 1.0f));
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt, bool withChildren) {
    // A stopped effect still steps, so its remaining particles can finish. A pause holds back only
    // this effect; each child checks its own state.
    if (dt > 0.0f && _state != State::Paused) Step(dt);
    if (withChildren) {
        for (auto* c : _children)
            c->Simulate(dt, true);
    }
}

void ParticleSystem::Step(float dt) {
    // Age and move what is out first, so a particle emitted in this step starts at age 0.
    float keep = std::max(0.0f, 1.0f - _settings.drag * dt);
    for (auto& p : _particles) {
        p.age += dt;
        // Velocity changes before position, so the move uses the new speed. Keep is floored at 0
        // so a long step with strong drag stops a particle instead of reversing it.
        p.velocity = (p.velocity + _settings.gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (_state != State::Playing) return;
    float t = dt;
    if (_delayLeft > 0.0f) {
        // The delay may end inside a step: with 0.3 left and dt 0.5, the remaining 0.2 goes to
        // emission.
        float used = std::min(_delayLeft, t);
        _delayLeft -= used;
        t -= used;
        if (_delayLeft > 0.0f) return;
    }
    // The floor lets the loop below advance; a zero duration would never use up t.
    const float duration = std::max(1e-3f, _settings.duration);
    while (_emitting && t > 0.0f) {
        // Cuts the time at the cycle's end: at 0.8 of a 1 second loop, 0.5 is spent as 0.2, then
        // 0.3 in the next cycle.
        float step = std::min(t, duration - _cycleTime);
        float end = _cycleTime + step;
        // The index only moves forward, so bursts must be sorted by time.
        while (_nextBurst < _settings.bursts.size() && _settings.bursts[_nextBurst].time < end) {
            Emit(_settings.bursts[_nextBurst].count);
            ++_nextBurst;
        }
        // Fractions carry over between steps: rate 10 at 0.016 seconds adds 0.16 each, so the
        // seventh step emits one and keeps 0.12.
        _emitCarry += _settings.rateOverTime * step;
        int n = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(n);
        Emit(n);
        _cycleTime = end;
        t -= step;
        if (_cycleTime >= duration) {
            if (_settings.loop) {
                _cycleTime = 0.0f;
                _nextBurst = 0;
            } else {
                _emitting = false;
            }
        }
    }
    // A finished one-shot effect stops by itself once its last particle is gone.
    if (!_emitting && _particles.empty()) _state = State::Stopped;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
    return p.startColor * Color::Lerp(Color::white(), _settings.endColor, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
    // Start size 0.2 with an end factor of 0.5 is 0.15 at half life.
    return p.startSize * Mathf::Lerp(1.0f, _settings.endSizeFactor, t);
}

Vector2 ParticleSystem::DrawPositionOf(const Particle& p) const {
    return _settings.worldSpace ? p.position : _position + p.position;
}

// A duplicate would be simulated twice per call. Links must not form a loop, since the calls
// recurse through children.
void ParticleSystem::AddChild(ParticleSystem* child) {
    if (child && child != this &&
        std::find(_children.begin(), _children.end(), child) == _children.end()) {
        _children.push_back(child);
    }
}

void ParticleSystem::RemoveChild(ParticleSystem* child) {
    std::erase(_children, child);
}

}  // namespace Engine
