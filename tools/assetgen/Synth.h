// A tiny synthesiser: tones with envelopes and noise bursts mixed into a mono track, written
// as 16-bit WAV. A looping track wraps note tails round to its start so the loop is seamless.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

enum class Wave { Sine, Triangle, Soft, Bell };

struct Envelope {
    float attack = 0.005f;  // seconds to full volume
    float decay = 0.0f;     // exponential decay time constant after the attack; 0: none
    float release = 0.02f;  // fade at the end of the note
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(int midi);

class Track {
public:
    Track(float seconds, bool loop, int rate = 22050);

    void Tone(float start, float length, float hz, Wave wave, float volume, Envelope env = {});
    // A falling tone, for drums and zaps.
    void Sweep(float start, float length, float fromHz, float toHz, float volume, float decay);
    void Noise(float start, float length, float volume, float decay);
    // Scales the whole track so that its loudest sample reaches the given peak (0..1).
    void Normalize(float peak);
    bool SaveWav(const std::string& path) const;

private:
    void Put(long index, float value);

    int rate_;
    bool loop_;
    std::vector<float> samples_;
};

}  // namespace assetgen
