/*
 * Composes two loops in code and renders them to sample buffers. Each track function first has
 * MakeSong allocate the full loop, then renders notes with the instruments and adds them at beat
 * positions through Song::Add, which wraps tails round to the start. Echo and level setting come
 * last, since they need the complete mix. MusicTracks pairs each function with its name and
 * renders nothing itself.
 */
#include "tools/synth/MusicTracks.h"

#include <cmath>

#include "tools/synth/Instruments.h"

namespace Synth {
namespace {

constexpr float MusicSr = MusicSampleRate;

struct Song {
    float bpm;
    int bars;
    Buffer mix;
    float beat() const { return 60.0f / bpm; }
    // Positions are cut to whole samples: at 96 BPM a beat lasts 0.625 seconds, so beat 2 falls at
    // sample 27562.
    size_t At(float beats) const { return static_cast<size_t>(beats * beat() * MusicSr); }
    void Add(const Buffer& b, float beats, float gain) { MixWrapped(mix, b, At(beats), gain); }
};

Song MakeSong(float bpm, int bars) {
    Song s{bpm, bars, {}};
    // Four beats to a bar, so 8 bars at 96 BPM make 20 seconds or 441000 samples. The size must be
    // set before the first Add, because mixing into an empty buffer does nothing.
    s.mix.assign(static_cast<size_t>(static_cast<float>(bars * 4) * s.beat() * MusicSr), 0.0f);
    return s;
}

// Semitone steps above the root: 57 minor gives 57, 60 and 64.
std::vector<float> Chord(int root, bool minor) {
    return {MidiToHz(static_cast<float>(root)),
            MidiToHz(static_cast<float>(root + (minor ? 3 : 4))),
            MidiToHz(static_cast<float>(root + 7))};
}

// Menu: 96 BPM in A minor, Am F C G twice; soft drums, bass, pad, a music-box melody.
Buffer Menu() {
    Song s = MakeSong(96.0f, 8);
    struct Bar {
        int root;
        bool minor;
    };
    // Roots are MIDI notes. The second half ends on two bars of E major (52), which pull back to
    // the A minor of the first bar.
    const Bar bars[8] = {{57, true}, {53, false}, {48, false}, {55, false},
                         {57, true}, {53, false}, {52, false}, {52, false}};
    Voice v{MusicSr, 3};
    for (int bar = 0; bar < 8; ++bar) {
        float b0 = static_cast<float>(bar * 4);
        const Bar& c = bars[bar];
        // The pad is held for 2.2 seconds and releases for 0.4, so it overlaps the next 2.5-second
        // bar by a tenth of a second.
        s.Add(Pad(v, Chord(c.root + 12, c.minor && bar != 7), 4.0f * s.beat() - 0.3f, 1100.0f), b0,
              0.35f);
        for (int k = 0; k < 4; ++k) {
            // The third beat plays the fifth above the root instead of the root.
            int note = c.root - 12 + (k == 2 ? 7 : 0);
            s.Add(Bass(v, MidiToHz(static_cast<float>(note)), s.beat() * 0.8f, 700.0f), b0 + k,
                  0.5f);
        }
        s.Add(Kick(v, 0.8f), b0, 0.55f);
        s.Add(Kick(v, 0.8f), b0 + 2.5f, 0.35f);
        Voice sn{MusicSr, static_cast<uint32_t>(10 + bar)};
        s.Add(Snare(sn, 0.18f), b0 + 1, 0.25f);
        s.Add(Snare(sn, 0.18f), b0 + 3, 0.25f);
        for (int h = 0; h < 8; ++h) {
            // A seed for each hit gives every hat different noise; the snares above change only
            // from bar to bar.
            Voice hv{MusicSr, static_cast<uint32_t>(100 + bar * 8 + h)};
            s.Add(Hat(hv, 0.04f), b0 + 0.5f * h, h % 2 ? 0.08f : 0.12f);
        }
    }
    // Melody in beats (start, length, midi note): a curious little tune over the changes.
    struct Note {
        float at, len;
        int midi;
    };
    const Note melody[] = {
        {0, 1, 76},        {1, 0.5f, 72},     {1.5f, 0.5f, 74}, {2, 1.5f, 76}, {4, 1, 77},
        {5, 1, 76},        {6, 2, 72},        {8, 1, 79},       {9, 0.5f, 76}, {9.5f, 0.5f, 74},
        {10, 2, 72},       {12, 1, 74},       {13, 1, 71},      {14, 2, 67},   {16, 1, 76},
        {17, 0.5f, 72},    {17.5f, 0.5f, 74}, {18, 1.5f, 76},   {20, 1, 77},   {21, 0.5f, 81},
        {21.5f, 0.5f, 79}, {22, 2, 77},       {24, 1, 76},      {25, 1, 74},   {26, 2, 71},
        {28, 1, 68},       {29, 1, 71},       {30, 2, 76},
    };
    for (const Note& n : melody) {
        // The extra 0.8 seconds let the bell ring past its written length. The last note ends
        // exactly at beat 32, so its ring is heard over the loop's start.
        s.Add(Bell(v, MidiToHz(static_cast<float>(n.midi)), n.len * s.beat() + 0.8f, 0.5f), n.at,
              0.22f);
        s.Add(Pluck(Voice{MusicSr, static_cast<uint32_t>(n.midi)},
                    MidiToHz(static_cast<float>(n.midi - 12)), n.len * s.beat() + 0.3f, 0.4f),
              n.at, 0.12f);
    }
    // The echo must wrap as the notes do, or the loop point would cut it off. Normalising follows
    // because the echo changes the peak.
    Echo(s.mix, MusicSr, s.beat() * 0.75f, 0.3f, 0.18f, true);
    Normalize(s.mix, 0.85f);
    return s.mix;
}

// In game: 140 BPM in D minor, Dm Bb C A; four-on-the-floor, eighth-note bass, an
// arpeggiated lead and chord stabs.
Buffer InGame() {
    Song s = MakeSong(140.0f, 8);
    struct Bar {
        int root;
        bool minor;
    };
    const Bar bars[8] = {{50, true}, {46, false}, {48, false}, {45, false},
                         {50, true}, {46, false}, {48, false}, {45, false}};
    Voice v{MusicSr, 5};
    for (int bar = 0; bar < 8; ++bar) {
        float b0 = static_cast<float>(bar * 4);
        const Bar& c = bars[bar];
        for (int k = 0; k < 4; ++k)
            s.Add(Kick(v, 1.0f), b0 + k, 0.7f);
        Voice sn{MusicSr, static_cast<uint32_t>(20 + bar)};
        s.Add(Snare(sn, 0.2f), b0 + 1, 0.45f);
        s.Add(Snare(sn, 0.2f), b0 + 3, 0.45f);
        // Bars 4 and 8 end with two extra snare hits as a fill.
        if (bar % 4 == 3) {
            s.Add(Snare(sn, 0.1f), b0 + 3.5f, 0.3f);
            s.Add(Snare(sn, 0.1f), b0 + 3.75f, 0.35f);
        }
        for (int h = 0; h < 16; ++h) {
            Voice hv{MusicSr, static_cast<uint32_t>(300 + bar * 16 + h)};
            s.Add(Hat(hv, h % 4 == 2 ? 0.08f : 0.03f), b0 + 0.25f * h, h % 2 ? 0.07f : 0.12f);
        }
        for (int e = 0; e < 8; ++e) {
            // Every fourth eighth note jumps up an octave.
            int note = c.root - 12 + (e % 4 == 3 ? 12 : 0);
            s.Add(Bass(v, MidiToHz(static_cast<float>(note)), s.beat() * 0.42f, 1100.0f),
                  b0 + 0.5f * e, 0.5f);
        }
        auto chord = Chord(c.root + 12, c.minor);
        // At 0.17 seconds the stab is shorter than the pad's 0.25-second attack, so it reaches
        // only about 0.69 of full level before its release begins.
        s.Add(Pad(v, chord, s.beat() * 0.4f, 2600.0f), b0 + 0.5f, 0.3f);
        s.Add(Pad(v, chord, s.beat() * 0.4f, 2600.0f), b0 + 2.5f, 0.3f);
        // Arpeggio: root, third, fifth, octave up and back in sixteenths.
        const int third = c.minor ? 3 : 4;
        // The fifth entry is the third an octave up: 15 for minor, 16 for major.
        const int pattern[8] = {0, third, 7, 12, 15 - (c.minor ? 0 : -1), 12, 7, third};
        for (int a = 0; a < 16; ++a) {
            int note = c.root + 24 + pattern[a % 8];
            s.Add(Lead(v, MidiToHz(static_cast<float>(note)), s.beat() * 0.2f, 0.004f),
                  b0 + 0.25f * a, 0.09f);
        }
    }
    Echo(s.mix, MusicSr, s.beat() * 0.5f, 0.25f, 0.12f, true);
    // Clipping rounds off the peaks where drums and bass pile up. It runs before Normalize, so
    // that the final peak is still 0.85.
    SoftClip(s.mix, 1.3f);
    Normalize(s.mix, 0.85f);
    return s.mix;
}

}  // namespace

const std::vector<MusicTrack>& MusicTracks() {
    // Built once on the first call, so the returned reference stays valid; each call through
    // render makes a new buffer.
    static const std::vector<MusicTrack> tracks = {{"Menu", Menu}, {"InGame", InGame}};
    return tracks;
}

}  // namespace Synth
