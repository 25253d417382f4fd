#include "tools/synth/SoundEffects.h"

#include <cmath>

#include "tools/synth/Instruments.h"

namespace Synth {
namespace {

constexpr float EffectSr = EffectSampleRate;
const Voice V{EffectSr, 7};

// A sharp report: a noise crack with a falling low-pass, a low thump, a little room.
Buffer DefaultGun() {
    Noise n(11);
    Svf body, crack;
    Phase thump;
    Buffer b = Render(0.45f, EffectSr, [&](float t, size_t) {
        float w = n.White();
        float c = crack.Process(w, 5000.0f, 0.1f, EffectSr).high * Decay(t, 0.012f);
        float bd = body.Process(w, Glide(t, 7000.0f, 250.0f, 0.15f), 0.25f, EffectSr).low *
                   AttackDecay(t, 0.001f, 0.07f);
        float th = Sine(thump.Next(Glide(t, 190.0f, 48.0f, 0.09f), EffectSr)) * Decay(t, 0.06f);
        return c * 0.9f + bd * 1.4f + th * 0.9f;
    });
    SoftClip(b, 2.5f);
    Echo(b, EffectSr, 0.055f, 0.25f, 0.22f);
    Finish(b, EffectSr);
    return b;
}

// An explosion of slime: a boom of rumbling noise, a sub drop, crackles and a wet gloop.
Buffer EctoBlast() {
    Noise n(21);
    Svf rumble, gloop, crackle;
    Phase sub;
    Buffer b = Render(1.5f, EffectSr, [&](float t, size_t) {
        float w = n.White();
        float boom = rumble.Process(w, Glide(t, 1400.0f, 90.0f, 0.8f), 0.3f, EffectSr).low *
                     AttackDecay(t, 0.004f, 0.38f);
        float s = Sine(sub.Next(Glide(t, 85.0f, 28.0f, 0.6f), EffectSr)) * AttackDecay(t, 0.003f, 0.35f);
        float spark = (n.Uniform() > 0.9975f ? n.White() * 3.0f : 0.0f) * Decay(t - 0.05f, 0.35f);
        float cr = crackle.Process(spark, 2500.0f, 0.5f, EffectSr).band;
        float g = gloop.Process(w, Glide(t, 520.0f, 140.0f, 0.5f), 0.9f, EffectSr).band *
                  AttackDecay(t - 0.05f, 0.05f, 0.25f);
        return boom * 1.6f + s * 1.0f + cr * 0.6f + g * 0.5f;
    });
    SoftClip(b, 2.0f);
    Echo(b, EffectSr, 0.09f, 0.3f, 0.2f);
    Finish(b, EffectSr);
    return b;
}

// A sustained beam: a zap down into a buzzing detuned saw chord with a wobbling resonant filter.
Buffer LaserBeam() {
    Phase a, b2, c;
    Svf lp;
    Buffer b = Render(1.3f, EffectSr, [&](float t, size_t) {
        float base = Glide(t, 2600.0f, 880.0f, 0.07f);
        float vib = 1.0f + 0.02f * std::sin(TwoPi * 12.0f * t);
        float raw = Saw(a.Next(base * vib, EffectSr)) + Saw(b2.Next(base * 1.007f * vib, EffectSr)) +
                    0.7f * Square(c.Next(base * 0.5f, EffectSr));
        float cutoff = 3200.0f + 1800.0f * std::sin(TwoPi * 6.0f * t);
        float env = Adsr(t, 1.05f, 0.015f, 0.1f, 0.8f, 0.22f);
        return lp.Process(raw, cutoff, 0.7f, EffectSr).low * env;
    });
    Echo(b, EffectSr, 0.07f, 0.2f, 0.15f);
    Finish(b, EffectSr);
    return b;
}

// A wave of light: a noise whoosh whose band sweeps up and back, under a rising shimmer.
Buffer PhotonWave() {
    Noise n(31);
    Svf band;
    Phase p1, p2;
    Buffer b = Render(1.5f, EffectSr, [&](float t, size_t) {
        float sweep = std::sin(Pi * std::min(t / 1.3f, 1.0f));
        float centre = 300.0f + 3800.0f * sweep;
        float whoosh = band.Process(n.White(), centre, 0.75f, EffectSr).band * sweep;
        float gl = Glide(t, 420.0f, 1700.0f, 1.0f);
        float shimmer = (Sine(p1.Next(gl, EffectSr)) + Sine(p2.Next(gl * 1.5f * 1.003f, EffectSr)) * 0.6f) *
                        Adsr(t, 1.1f, 0.2f, 0.4f, 0.6f, 0.35f) *
                        (0.6f + 0.4f * std::sin(TwoPi * 9.0f * t));
        return whoosh * 1.3f + shimmer * 0.35f;
    });
    Echo(b, EffectSr, 0.12f, 0.35f, 0.25f);
    Finish(b, EffectSr);
    return b;
}

// Freezing: ice cracking, a cluster of cold bells and a falling frosty hiss.
Buffer QuantumFreeze() {
    Noise n(41);
    Svf hp, hiss;
    Buffer b(static_cast<size_t>(1.7f * EffectSr), 0.0f);
    Buffer crack = Render(1.7f, EffectSr, [&](float t, size_t) {
        float density = 0.995f + 0.0049f * std::min(t / 0.8f, 1.0f);
        float click = n.Uniform() > density ? n.White() * 4.0f : 0.0f;
        float c = hp.Process(click, 3500.0f, 0.4f, EffectSr).high * Decay(t, 0.5f);
        float h = hiss.Process(n.White(), Glide(t, 9000.0f, 1800.0f, 1.2f), 0.5f, EffectSr).band *
                  AttackDecay(t, 0.05f, 0.5f);
        return c * 0.8f + h * 0.5f;
    });
    MixInto(b, crack, 0);
    const float notes[] = {88.0f, 91.0f, 95.0f, 98.0f};  // E6 G6 B6 D7, a cold cluster
    for (int i = 0; i < 4; ++i) {
        MixInto(b, Bell(V, MidiToHz(notes[i]), 1.5f, 0.7f),
                static_cast<size_t>((0.04f + 0.05f * i) * EffectSr), 0.3f);
    }
    Echo(b, EffectSr, 0.15f, 0.4f, 0.3f);
    Finish(b, EffectSr);
    return b;
}

// An ice shot: a short crack and a high chirp ringing into a glassy ping.
Buffer IceGun() {
    Noise n(51);
    Svf hp;
    Phase chirp;
    Buffer b = Render(0.7f, EffectSr, [&](float t, size_t) {
        float crack = hp.Process(n.White(), 2500.0f, 0.2f, EffectSr).high * Decay(t, 0.02f);
        float ch =
            Sine(chirp.Next(Glide(t, 3400.0f, 1300.0f, 0.12f), EffectSr)) * AttackDecay(t, 0.002f, 0.08f);
        return crack * 0.8f + ch * 0.6f;
    });
    MixInto(b, Bell(V, MidiToHz(96.0f), 0.6f, 0.25f), static_cast<size_t>(0.03f * EffectSr), 0.5f);
    Echo(b, EffectSr, 0.06f, 0.3f, 0.2f);
    Finish(b, EffectSr);
    return b;
}

// Time slowing down: a chord that sags in pitch like a tape running down, over a clock whose
// ticks grow further apart.
Buffer TimeLag() {
    Phase a, b2, c;
    Svf lp;
    Buffer b = Render(1.7f, EffectSr, [&](float t, size_t) {
        float rate = Glide(t, 1.0f, 0.28f, 1.4f);
        float raw = Saw(a.Next(MidiToHz(69) * rate, EffectSr)) + Saw(b2.Next(MidiToHz(72) * rate, EffectSr)) +
                    Saw(c.Next(MidiToHz(76) * rate, EffectSr));
        float env = Adsr(t, 1.4f, 0.02f, 0.2f, 0.8f, 0.3f);
        return lp.Process(raw / 3.0f, 2500.0f * rate, 0.3f, EffectSr).low * env;
    });
    float at = 0.0f, gap = 0.1f;
    Voice tick{EffectSr, 3};
    while (at < 1.5f) {
        MixInto(b, Marimba(tick, 1800.0f, 0.08f), static_cast<size_t>(at * EffectSr), 0.5f);
        at += gap;
        gap *= 1.22f;
    }
    Finish(b, EffectSr);
    return b;
}

// Breaking down: an FM tone falling in pitch and losing its richness while it is crushed to
// ever coarser steps, with sparkles flying off.
Buffer DevolveParticle() {
    Phase car, mod;
    Noise n(61);
    float held = 0.0f;
    size_t holdLeft = 0;
    Buffer b = Render(1.1f, EffectSr, [&](float t, size_t) {
        float f = Glide(t, 640.0f, 140.0f, 0.9f);
        float index = 4.0f * Decay(t, 0.45f) + 0.3f;
        float m = Sine(mod.Next(f * 1.5f, EffectSr)) * index;
        float s = std::sin(TwoPi * car.Next(f, EffectSr) + m);
        // Sample-and-hold with a growing hold: the sound coarsens as it devolves.
        if (holdLeft == 0) {
            held = s;
            holdLeft = 1 + static_cast<size_t>(t * 28.0f);
        }
        --holdLeft;
        float spark = n.Uniform() > 0.9985f ? n.White() : 0.0f;
        return held * Adsr(t, 0.85f, 0.01f, 0.1f, 0.85f, 0.2f) * 0.8f + spark * Decay(t, 0.6f);
    });
    Echo(b, EffectSr, 0.08f, 0.3f, 0.2f);
    Finish(b, EffectSr);
    return b;
}

// Radiation: Geiger counter clicks speeding up over a pulsing eerie hum.
Buffer EctoRadiation() {
    Noise n(71);
    Svf click;
    Phase h1, h2, h3, whine;
    Buffer b = Render(1.7f, EffectSr, [&](float t, size_t) {
        float rate = 25.0f + 60.0f * std::min(t / 1.2f, 1.0f);
        float c = n.Uniform() < rate / EffectSr ? 1.0f : 0.0f;
        float geiger = click.Process(c * 6.0f, 3000.0f, 0.6f, EffectSr).band;
        float pulse = 0.55f + 0.45f * std::sin(TwoPi * 8.0f * t);
        float hum = (Sine(h1.Next(110.0f, EffectSr)) + 0.5f * Saw(h2.Next(220.3f, EffectSr)) +
                     0.25f * Sine(h3.Next(330.0f, EffectSr))) *
                    pulse;
        float wh =
            Sine(whine.Next(1760.0f * (1.0f + 0.01f * std::sin(TwoPi * 3.0f * t)), EffectSr)) * 0.08f;
        float env = Adsr(t, 1.4f, 0.1f, 0.2f, 0.85f, 0.3f);
        return (geiger * 0.9f + hum * 0.35f + wh) * env;
    });
    Finish(b, EffectSr);
    return b;
}

// An electric zap: a jittering buzz with crackling arcs.
Buffer ElementElectro() {
    Noise n(81);
    Svf hp, arc;
    Phase buzz;
    float hz = 120.0f;
    size_t jitter = 0;
    Buffer b = Render(0.9f, EffectSr, [&](float t, size_t i) {
        if (i >= jitter) {
            hz = n.Range(90.0f, 240.0f);
            jitter = i + static_cast<size_t>(0.006f * EffectSr);
        }
        float bz = hp.Process(Square(buzz.Next(hz, EffectSr), 0.3f), 400.0f, 0.3f, EffectSr).high;
        float gate = std::sin(TwoPi * 23.0f * t) > 0.2f ? 1.0f : 0.25f;
        float a =
            arc.Process(n.White(), 3200.0f, 0.6f, EffectSr).band * (n.Uniform() > 0.7f ? 1.0f : 0.2f);
        float env = Adsr(t, 0.7f, 0.003f, 0.05f, 0.75f, 0.2f);
        return (bz * 0.6f * gate + a * 0.8f) * env;
    });
    SoftClip(b, 2.0f);
    Finish(b, EffectSr);
    return b;
}

// One musical note: a plucked A5 with a bell's shimmer.
Buffer SingleNote() {
    Buffer b = Pluck(V, MidiToHz(81), 1.3f, 0.7f);
    MixInto(b, Bell(V, MidiToHz(81), 1.3f, 0.5f), 0, 0.35f);
    Echo(b, EffectSr, 0.18f, 0.3f, 0.2f);
    Finish(b, EffectSr);
    return b;
}

// A soft click: a tiny knock and a short falling blip.
Buffer ButtonPress() {
    Noise n(91);
    Phase p;
    Buffer b = Render(0.09f, EffectSr, [&](float t, size_t) {
        float knock = n.White() * Decay(t, 0.002f);
        float blip =
            Sine(p.Next(Glide(t, 1300.0f, 750.0f, 0.03f), EffectSr)) * AttackDecay(t, 0.001f, 0.018f);
        return knock * 0.5f + blip;
    });
    Finish(b, EffectSr, 0.8f, 1.0f);
    return b;
}

// A ghost fading away: a breathy poof and a falling, wavering "wooo".
Buffer GhostDie() {
    Noise n(101);
    Svf poof, formant;
    Phase p, q;
    Buffer b = Render(1.0f, EffectSr, [&](float t, size_t) {
        float pf = poof.Process(n.White(), 900.0f, 0.2f, EffectSr).low * AttackDecay(t, 0.005f, 0.12f);
        float depth = 0.01f + 0.05f * t;
        float f = Glide(t, 720.0f, 240.0f, 0.85f) * (1.0f + depth * std::sin(TwoPi * 6.0f * t));
        float voice = Triangle(p.Next(f, EffectSr)) + 0.4f * Sine(q.Next(f * 2.0f, EffectSr));
        float wail =
            formant.Process(voice, 650.0f, 0.6f, EffectSr).band * Adsr(t, 0.75f, 0.06f, 0.2f, 0.7f, 0.2f);
        return pf * 1.2f + wail * 1.0f;
    });
    Echo(b, EffectSr, 0.13f, 0.35f, 0.3f);
    Finish(b, EffectSr);
    return b;
}

// The barrier is hit: a heavy crunching impact and a falling two-note "oh no".
Buffer PlayerDie() {
    Noise n(111);
    Svf crunch;
    Phase sub, tone;
    Buffer b = Render(0.9f, EffectSr, [&](float t, size_t) {
        float hit = crunch.Process(n.White(), Glide(t, 3000.0f, 300.0f, 0.2f), 0.3f, EffectSr).low *
                    AttackDecay(t, 0.002f, 0.09f);
        float s = Sine(sub.Next(Glide(t, 130.0f, 40.0f, 0.25f), EffectSr)) * Decay(t, 0.15f);
        float hz = t < 0.3f ? MidiToHz(67) : MidiToHz(63);
        float ohno = Square(tone.Next(hz, EffectSr), 0.4f) *
                     (t < 0.1f ? 0.0f : AttackDecay(t - 0.1f, 0.01f, 0.35f)) * 0.25f;
        return hit * 1.4f + s * 1.0f + ohno;
    });
    SoftClip(b, 2.2f);
    Finish(b, EffectSr);
    return b;
}

// Combos: a rising run of mallet notes, longer and higher the bigger the combo, ending on a
// ringing bell.
Buffer Combo(int count) {
    static constexpr int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};  // major pentatonic
    const int root = 72 + 2 * (count - 2);
    const float step = 0.075f;
    const float length = step * static_cast<float>(count) + 0.6f;
    Buffer b(static_cast<size_t>(length * EffectSr), 0.0f);
    for (int i = 0; i < count; ++i) {
        float hz = MidiToHz(static_cast<float>(root + scale[i]));
        MixInto(b, Marimba(V, hz, 0.5f), static_cast<size_t>(step * static_cast<float>(i) * EffectSr),
                0.7f);
    }
    float last = MidiToHz(static_cast<float>(root + scale[count]));
    MixInto(b, Bell(V, last, 0.6f, 0.35f),
            static_cast<size_t>(step * static_cast<float>(count) * EffectSr), 0.6f);
    Echo(b, EffectSr, 0.1f, 0.3f, 0.2f);
    Finish(b, EffectSr);
    return b;
}
Buffer Combo2() {
    return Combo(2);
}
Buffer Combo3() {
    return Combo(3);
}
Buffer Combo4() {
    return Combo(4);
}
Buffer Combo5() {
    return Combo(5);
}
Buffer Combo6() {
    return Combo(6);
}

// A window popping up: a round "bloop" rising quickly.
Buffer WindowPopUp() {
    Phase p;
    Buffer b = Render(0.25f, EffectSr, [&](float t, size_t) {
        return Sine(p.Next(Glide(t, 280.0f, 950.0f, 0.07f), EffectSr)) * AttackDecay(t, 0.004f, 0.06f);
    });
    Finish(b, EffectSr, 0.8f);
    return b;
}

// A wooden chest landing: a low thud, a hollow wooden knock, a smaller bounce and the latch
// rattling.
struct Impact {
    Noise noise;
    Svf wood1, wood2;
    Phase thud;
    float operator()(float t, float scale) {
        if (t < 0.0f) return 0.0f;
        float th = Sine(thud.Next(Glide(t, 95.0f, 48.0f, 0.15f), EffectSr)) * Decay(t, 0.12f);
        float w = noise.White() * AttackDecay(t, 0.001f, 0.03f);
        float knock = wood1.Process(w, 240.0f, 0.85f, EffectSr).band +
                      0.6f * wood2.Process(w, 610.0f, 0.85f, EffectSr).band;
        return (th * 1.2f + knock * 1.5f) * scale;
    }
};

Buffer ChestDrop() {
    Impact landing{Noise(121), {}, {}, {}};
    Impact bounce{Noise(122), {}, {}, {}};
    Buffer b = Render(1.0f, EffectSr,
                      [&](float t, size_t) { return landing(t, 1.0f) + bounce(t - 0.19f, 0.35f); });
    Voice latch{EffectSr, 5};
    const float rattles[] = {0.07f, 0.12f, 0.16f, 0.25f, 0.29f};
    for (float at : rattles) {
        MixInto(b, Hat(latch, 0.03f), static_cast<size_t>(at * EffectSr), 0.25f);
        MixInto(b, Marimba(latch, 3100.0f, 0.05f), static_cast<size_t>(at * EffectSr), 0.12f);
    }
    SoftClip(b, 1.6f);
    Echo(b, EffectSr, 0.045f, 0.2f, 0.15f);
    Finish(b, EffectSr);
    return b;
}

// A reward card spinning: ratchet ticks that start fast and slow down, over a whirring whoosh.
Buffer ChestCardSpin() {
    Noise n(131);
    Svf whirr;
    Buffer b = Render(1.3f, EffectSr, [&](float t, size_t) {
        float rate = Glide(t, 30.0f, 7.0f, 1.1f);
        float m = 0.5f + 0.5f * std::sin(TwoPi * rate * t);
        return whirr.Process(n.White(), 1200.0f + 1500.0f * m, 0.6f, EffectSr).band * m * 0.35f *
               Adsr(t, 1.1f, 0.05f, 0.1f, 0.9f, 0.2f);
    });
    Voice tick{EffectSr, 9};
    float at = 0.0f;
    while (at < 1.15f) {
        MixInto(b, Marimba(tick, 2500.0f, 0.04f), static_cast<size_t>(at * EffectSr), 0.6f);
        MixInto(b, Hat(tick, 0.02f), static_cast<size_t>(at * EffectSr), 0.3f);
        at += 1.0f / Glide(at, 30.0f, 7.0f, 1.1f);
    }
    Finish(b, EffectSr);
    return b;
}

// The card shown: a sparkling upward run into a bright major chord that swells and rings.
Buffer ChestCardDisplay() {
    Buffer b(static_cast<size_t>(1.4f * EffectSr), 0.0f);
    const int run[] = {72, 76, 79, 84, 88, 91, 96};
    for (int i = 0; i < 7; ++i) {
        MixInto(b, Bell(V, MidiToHz(static_cast<float>(run[i])), 0.6f, 0.3f),
                static_cast<size_t>(0.045f * i * EffectSr), 0.4f);
    }
    Buffer chord = Pad(V, {MidiToHz(60), MidiToHz(64), MidiToHz(67), MidiToHz(72)}, 0.7f, 3000.0f);
    MixInto(b, chord, static_cast<size_t>(0.25f * EffectSr), 0.9f);
    Noise n(141);
    for (int i = 0; i < 12; ++i) {
        float at = 0.3f + n.Uniform() * 0.8f;
        MixInto(b, Bell(V, n.Range(2500.0f, 5000.0f), 0.2f, 0.06f), static_cast<size_t>(at * EffectSr),
                0.12f);
    }
    Echo(b, EffectSr, 0.12f, 0.35f, 0.25f);
    Finish(b, EffectSr);
    return b;
}

}  // namespace

const std::vector<SoundEffect>& SoundEffects() {
    static const std::vector<SoundEffect> effects = {
        {"Devolve_Particle", DevolveParticle},
        {"Element_Electro", ElementElectro},
        {"Ice_Gun", IceGun},
        {"Laser_Beam", LaserBeam},
        {"Photon_Wave", PhotonWave},
        {"Quantum_Freeze", QuantumFreeze},
        {"Single_Note", SingleNote},
        {"Time_Lag", TimeLag},
        {"Ecto_Blast", EctoBlast},
        {"Ecto_Radiation", EctoRadiation},
        {"Default_Gun", DefaultGun},
        {"Button_Press", ButtonPress},
        {"Ghost_Die", GhostDie},
        {"Player_Die", PlayerDie},
        {"Combo_2", Combo2},
        {"Combo_3", Combo3},
        {"Combo_4", Combo4},
        {"Combo_5", Combo5},
        {"Combo_6", Combo6},
        {"Window_Pop_Up", WindowPopUp},
        {"Chest_Drop", ChestDrop},
        {"Chest_Card_Spin", ChestCardSpin},
        {"Chest_Card_Display", ChestCardDisplay},
    };
    return effects;
}

}  // namespace Synth
