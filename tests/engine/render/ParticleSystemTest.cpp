/*
 * Steps particle systems by hand and checks when they emit, stop and count as alive, and how
 * particles change with age. Burst supplies a one-shot system with a known lifetime, and Advance
 * runs it in small fixed steps, so the expected states follow from simple sums of time. Nothing
 * moves between Simulate calls, and Play has to come before them for anything to be emitted.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

ParticleSettings Burst(int count, float lifetime) {
    ParticleSettings s;
    s.duration = 0.5f;
    s.rateOverTime = 0.0f;
    s.bursts = {{0.0f, count}};
    // Equal limits take the chance out of the lifetime, so tests can work out when the particles
    // die.
    s.startLifetimeMin = s.startLifetimeMax = lifetime;
    return s;
}

void Advance(ParticleSystem& p, float seconds, float dt = 0.02f) {
    // The small margin keeps rounding in the summed time from adding a step: 0.2 s at 0.02 s is
    // meant to be ten steps, not eleven.
    for (float t = 0.0f; t < seconds - 1e-6f; t += dt)
        p.Simulate(dt);
}

TEST(ParticleSystem, StartDelayHoldsEmissionButCountsAsPlaying) {
    auto s = Burst(5, 1.0f);
    s.startDelay = 0.3f;
    ParticleSystem p(s);
    p.Play();
    Advance(p, 0.2f);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FALSE(p.isEmitting());
    EXPECT_EQ(p.particleCount(), 0);
    // The total is now 0.4 s, past the delay of 0.3 s, so the burst has gone off.
    Advance(p, 0.2f);
    EXPECT_EQ(p.particleCount(), 5);
}

TEST(ParticleSystem, OneShotStopsByItselfOnceTheLastParticleIsGone) {
    ParticleSystem p(Burst(3, 0.4f));
    p.Play();
    Advance(p, 0.2f);
    EXPECT_TRUE(p.IsAlive());
    // Emission ends at 0.5 s but particles live until 0.4 s after the burst.
    Advance(p, 0.4f);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FALSE(p.IsAlive());
}

TEST(ParticleSystem, LoopingKeepsEmittingPastItsDuration) {
    ParticleSettings s;
    s.duration = 0.5f;
    s.loop = true;
    s.rateOverTime = 10.0f;
    s.startLifetimeMin = s.startLifetimeMax = 0.2f;
    ParticleSystem p(s);
    p.Play();
    // Six durations long. At 10 a second and 0.2 s of life only about two particles are out at a
    // time, so finding one here shows that emission is still going on.
    Advance(p, 3.0f);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_TRUE(p.isEmitting());
    EXPECT_GT(p.particleCount(), 0);
}

TEST(ParticleSystem, StopLetsParticlesFinishUnlessCleared) {
    ParticleSettings s = Burst(4, 1.0f);
    ParticleSystem p(s);
    p.Play();
    p.Simulate(0.02f);
    // A plain Stop ends playing but lets the particles live out their time; the later call with
    // both arguments true removes them at once.
    p.Stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(p.IsAlive());  // particles still out
    p.Stop(true, true);
    EXPECT_FALSE(p.IsAlive());
}

TEST(ParticleSystem, RateEmitsTheRightCountOverTime) {
    ParticleSettings s;
    s.duration = 1.0f;
    s.rateOverTime = 50.0f;
    s.startLifetimeMin = s.startLifetimeMax = 5.0f;
    ParticleSystem p(s);
    p.Play();
    Advance(p, 1.0f, 1.0f / 60.0f);
    // Particles live 5 s, so none has died after 1 s and the count equals the number emitted. One
    // either way allows for rounding at the step limits.
    EXPECT_NEAR(p.particleCount(), 50, 1);
}

TEST(ParticleSystem, PauseFreezesAndPlayResumes) {
    ParticleSystem p(Burst(2, 1.0f));
    p.Play();
    p.Simulate(0.1f);
    Vector2 before = p.particles()[0].position;
    float age = p.particles()[0].age;
    p.Pause();
    // The lifetime is 1 s and only 0.1 s has passed, so the particle is still there to compare,
    // and would be 0.6 s old had the pause not held.
    p.Simulate(0.5f);
    EXPECT_EQ(p.particles()[0].position, before);
    EXPECT_FLOAT_EQ(p.particles()[0].age, age);
    p.Play();
    p.Simulate(0.1f);
    EXPECT_GT(p.particles()[0].age, age);
}

TEST(ParticleSystem, AliveWithChildrenAsksTheChildren) {
    ParticleSystem parent(Burst(0, 0.1f));
    ParticleSystem child(Burst(1, 2.0f));
    parent.AddChild(&child);
    parent.Play();
    // Only the parent is played and advanced, so both must pass down to the child. After 1 s the
    // parent, which emits nothing, is done, while the child's particle has a lifetime of 2 s.
    Advance(parent, 1.0f);
    EXPECT_FALSE(parent.IsAlive(false));
    EXPECT_TRUE(parent.IsAlive(true));
    parent.Stop(true, true);
    EXPECT_FALSE(parent.IsAlive(true));
}

TEST(ParticleSystem, SameSeedSameParticles) {
    ParticleSettings s = Burst(10, 1.0f);
    s.startSpeedMin = 1.0f;
    s.startSpeedMax = 5.0f;
    ParticleSystem a(s, 7), b(s, 7);
    a.Play();
    b.Play();
    a.Simulate(0.1f);
    b.Simulate(0.1f);
    // Asserted first because the loop uses a's count to index b's particles as well.
    ASSERT_EQ(a.particleCount(), b.particleCount());
    for (int i = 0; i < a.particleCount(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    }
}

TEST(ParticleSystem, ColourAndSizeRunOverTheLifetime) {
    ParticleSettings s = Burst(1, 1.0f);
    s.startSizeMin = s.startSizeMax = 2.0f;
    s.endSizeFactor = 0.5f;
    s.endColor = Color(1, 1, 1, 0);
    ParticleSystem p(s);
    p.Play();
    p.Simulate(0.01f);
    Particle q = p.particles()[0];
    // The age is set on a copy, at half the 1 s lifetime. Size runs from 2 to 2 * 0.5 = 1, so 1.5
    // is halfway, and alpha is halfway to 0.
    q.age = 0.5f;
    EXPECT_FLOAT_EQ(p.SizeOf(q), 1.5f);
    EXPECT_FLOAT_EQ(p.ColorOf(q).a, 0.5f);
}

}  // namespace
}  // namespace Engine
