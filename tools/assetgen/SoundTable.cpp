/*
 * Composes the game's sound effects and its two looping tunes out of tones, sweeps and noise
 * bursts. Each composer function adds its notes to the Track it is given, at times in seconds from
 * the start, and notes that overlap are mixed. The table at the end pairs each composer with a
 * name, a track length and a loop flag. Composer and length must be changed together: in a track
 * that doesn't loop, whatever runs past the end is dropped, and in a looping one it is mixed into
 * the start.
 */
#include "tools/assetgen/SoundTable.h"

namespace assetgen {
namespace {

// Note numbers of the tunes (60 = middle C).
enum : int {
    // Lower notes that have no name here are written as an octave down, so A4 - 12 is 57.
    C4 = 60,
    D4 = 62,
    E4 = 64,
    F4 = 65,
    G4 = 67,
    A4 = 69,
    B4 = 71,
    C5 = 72,
    D5 = 74,
    E5 = 76,
    G5 = 79,
    A5 = 81,
    C6 = 84,
    E6 = 88,
    G6 = 91,
    C7 = 96
};

// A short high tone with a burst of noise on its front edge.
void Click(Track& t) {
    t.Tone(0, 0.05f, 1800, Wave::Sine, 0.8f, {0.001f, 0.012f, 0.005f});
    t.Noise(0, 0.02f, 0.3f, 0.004f);
}

// Beeps that fall with the countdown's steps: banner, "Ready", then a higher "GO".
void Countdown(Track& t) {
    t.Tone(0.00f, 0.20f, 660, Wave::Soft, 0.5f, {0.005f, 0.12f, 0.03f});
    t.Tone(1.00f, 0.20f, 660, Wave::Soft, 0.5f, {0.005f, 0.12f, 0.03f});
    t.Tone(2.00f, 0.50f, 990, Wave::Soft, 0.6f, {0.005f, 0.25f, 0.1f});
}

void Right(Track& t) {
    const int notes[] = {C6, E6, G6, C7};
    // Each note starts 0.08 s later and is 0.08 s shorter than the one before, so the whole chord
    // ends together at 0.7 s.
    for (int i = 0; i < 4; ++i)
        t.Tone(i * 0.08f, 0.7f - i * 0.08f, NoteHz(notes[i]), Wave::Bell, 0.5f,
               {0.003f, 0.22f, 0.1f});
}

void Wrong(Track& t) {
    // With decay 0 this note holds its level until the release starts at 0.14 s; the lower second
    // one dies away.
    t.Tone(0.00f, 0.18f, 233, Wave::Soft, 0.6f, {0.01f, 0.0f, 0.04f});
    t.Tone(0.22f, 0.36f, 175, Wave::Soft, 0.6f, {0.01f, 0.3f, 0.1f});
}

void Timeout(Track& t) {
    // Six beeps alternate between 988 and 784 Hz, with 0.05 s of silence between them. The last
    // ends at 1.03 s, within the 1.15 s of the table.
    for (int i = 0; i < 6; ++i)
        t.Tone(i * 0.18f, 0.13f, i % 2 ? 784.0f : 988.0f, Wave::Soft, 0.45f,
               {0.003f, 0.08f, 0.02f});
}

// Calm: C, Am, F, G at 80 beats a minute, a soft pad, a walking bass and a bell melody.
void MainMenu(Track& t) {
    // Four bars of four beats at 0.75 s make exactly the 12 s in the table. A different beat or
    // bar count needs a new length there, or the loop will stumble.
    const float beat = 0.75f;
    const int chords[4][3] = {
        {C4, E4, G4}, {A4 - 12, C4, E4}, {F4 - 12, A4 - 12, C4}, {G4 - 12, B4 - 12, D4}};
    for (int bar = 0; bar < 4; ++bar) {
        float at = bar * 4 * beat;
        // Each chord lasts 0.3 s into the next bar, so the pads cross-fade. The last one runs to
        // 12.3 s and wraps round under the first.
        for (int n : chords[bar])
            t.Tone(at, 4 * beat + 0.3f, NoteHz(n), Wave::Triangle, 0.10f, {0.4f, 0.0f, 0.6f});
        // The bass plays the chord's first note an octave down for two beats, then its third note
        // for the other two.
        t.Tone(at, 2 * beat, NoteHz(chords[bar][0] - 12), Wave::Sine, 0.30f, {0.02f, 0.9f, 0.2f});
        t.Tone(at + 2 * beat, 2 * beat, NoteHz(chords[bar][2] - 12), Wave::Sine, 0.25f,
               {0.02f, 0.9f, 0.2f});
    }
    const int melody[] = {E5, G5, A5, G5, E5, D5, C5, 0, A4, C5, D5, E5, D5, C5, A4, 0,
                          F4, A4, C5, D5, C5, A4, G4, 0, G4, B4, D5, G5, E5, D5, C5, 0};
    // Each entry is half a beat, eight to a bar, and 0 is a rest. Notes last 1.4 beats, so they
    // ring over the following ones.
    for (int i = 0; i < 32; ++i)
        if (melody[i])
            t.Tone(i * beat / 2, beat * 1.4f, NoteHz(melody[i]), Wave::Bell, 0.22f,
                   {0.005f, 0.45f, 0.2f});
}

// Lively: 140 beats a minute, bouncing bass, off-beat stabs, hats, kick and a bright lead.
void Title(Track& t) {
    // Eight bars of four beats give 32 beats, the same sum that sets the length in the table.
    const float beat = 60.0f / 140;
    const int roots[8] = {C4, G4 - 12, A4 - 12, F4 - 12, C4, G4 - 12, F4 - 12, G4 - 12};
    const int thirds[8] = {E4, B4 - 12, C4, A4 - 12, E4, B4 - 12, A4 - 12, B4 - 12};
    for (int bar = 0; bar < 8; ++bar) {
        for (int b = 0; b < 4; ++b) {
            float at = (bar * 4 + b) * beat;
            // Even beats play the root an octave down and odd beats the fifth above it, seven
            // semitones higher: 48 and 55 in the first bar.
            int bass = roots[bar] - 12 + (b % 2 ? 7 : 0);
            t.Tone(at, beat * 0.45f, NoteHz(bass), Wave::Soft, 0.30f, {0.005f, 0.15f, 0.05f});
            t.Tone(at + beat / 2, beat * 0.3f, NoteHz(roots[bar]), Wave::Triangle, 0.12f,
                   {0.005f, 0.1f, 0.05f});
            t.Tone(at + beat / 2, beat * 0.3f, NoteHz(thirds[bar]), Wave::Triangle, 0.12f,
                   {0.005f, 0.1f, 0.05f});
            // The kick falls on the first and third beat of the bar. The louder hat sits between
            // beats and a softer one on them.
            if (b % 2 == 0) t.Sweep(at, 0.18f, 150, 45, 0.7f, 0.06f);
            t.Noise(at + beat / 2, 0.06f, 0.25f, 0.015f);
            t.Noise(at, 0.04f, 0.12f, 0.01f);
        }
    }
    const int lead[] = {G5, E5, G5, A5, G5, E5, C5, D5, D5, B4, D5, E5, D5, B4, G4, 0,
                        C5, E5, A5, G5, E5, C5, A4, C5, A4, C5, D5, E5, D5, C5, A4, 0,
                        G5, E5, G5, A5, G5, E5, C5, E5, D5, B4, D5, G5, E5, D5, B4, 0,
                        A4, C5, E5, C5, A4, C5, D5, E5, D5, B4, G4, B4, D5, E5, D5, 0};
    for (int i = 0; i < 64; ++i)
        if (lead[i])
            t.Tone(i * beat / 2, beat * 0.45f, NoteHz(lead[i]), Wave::Soft, 0.16f,
                   {0.005f, 0.2f, 0.04f});
}

}  // namespace

// Built on the first call and kept until the program ends, so references into it stay valid.
const std::vector<Sound>& Sounds() {
    static const std::vector<Sound> table{
        {"click3", 0.08f, false, Click},
        {"countdown", 2.6f, false, Countdown},
        {"right", 0.9f, false, Right},
        {"wrong", 0.65f, false, Wrong},
        {"timeout", 1.15f, false, Timeout},
        {"MainMenu", 12.0f, true, MainMenu},
        {"title", 32 * 60.0f / 140, true, Title},
    };
    return table;
}

}  // namespace assetgen
