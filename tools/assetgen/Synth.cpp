/*
 * Synthesises sound into an array of samples and writes it out as a WAV file. Tones, sweeps and
 * noise compute one sample at a time and add it to the track through Put, which also does the
 * wrapping of looped tracks. The sum may go beyond the -1 to 1 range, so Normalize belongs after
 * the last note and before SaveWav, which would otherwise clip the peaks.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

namespace assetgen {
namespace {

constexpr float kTwoPi = 6.2831853f;

float WaveAt(Wave wave, float phase) {
    switch (wave) {
        case Wave::Triangle: {
            float t = phase / kTwoPi - std::floor(phase / kTwoPi);
            return 4 * std::fabs(t - 0.5f) - 1;
        }
        // The phase must arrive unwrapped: the 2.01 and 3.98 multiples in Bell don't repeat with
        // each cycle, so wrapping it would cause jumps.
        case Wave::Soft:  // a few odd harmonics: a mellow square
            return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 6;
        case Wave::Bell:
            return std::sin(phase) + 0.45f * std::sin(2.01f * phase) +
                   0.2f * std::sin(3.98f * phase);
        case Wave::Sine:
        default:
            return std::sin(phase);
    }
}

// Writes the lowest byte first whatever the machine's own order: 22050 in four bytes becomes 22 56
// 00 00 in hex.
void WriteLe(std::FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(int((v >> (8 * i)) & 0xff), f);
}

}  // namespace

float NoteHz(int midi) {
    // Twelve steps double the frequency, so note 81 gives 880 Hz.
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

Track::Track(float seconds, bool loop, int rate)
    : rate_(rate), loop_(loop), samples_(size_t(seconds * rate), 0.0f) {}

void Track::Put(long i, float v) {
    long n = long(samples_.size());
    // In a 12 s loop of 264600 samples, index 264700 lands on sample 100. Without looping, the
    // check below drops it.
    if (loop_) i %= n;
    if (i >= 0 && i < n) samples_[size_t(i)] += v;
}

void Track::Tone(float start, float length, float hz, Wave wave, float volume, Envelope env) {
    long first = long(start * rate_), count = long(length * rate_);
    for (long k = 0; k < count; ++k) {
        float t = float(k) / rate_;
        // An attack of 0 skips the division and starts at full volume.
        float a = t < env.attack ? t / env.attack : 1.0f;
        if (env.decay > 0 && t > env.attack) a *= std::exp(-(t - env.attack) / env.decay);
        float left = length - t;
        // The release multiplies whatever the decay has left, so the note ends near zero without a
        // click.
        if (left < env.release) a *= left / env.release;
        Put(first + k, volume * a * WaveAt(wave, kTwoPi * hz * t));
    }
}

void Track::Sweep(float start, float length, float fromHz, float toHz, float volume, float decay) {
    long first = long(start * rate_), count = long(length * rate_);
    float phase = 0;
    for (long k = 0; k < count; ++k) {
        float t = float(k) / rate_;
        float hz = fromHz * std::pow(toHz / fromHz, t / length);
        // The phase is summed step by step because the pitch changes; hz * t would give the wrong
        // pitch. From 150 to 45 Hz the halfway pitch is about 82 Hz, as equal times give equal
        // ratios.
        phase += kTwoPi * hz / rate_;
        float a = std::exp(-t / decay) * std::min(1.0f, t * 400);
        Put(first + k, volume * a * std::sin(phase));
    }
}

void Track::Noise(float start, float length, float volume, float decay) {
    // Seeded from the timing, so the same burst comes out the same on every run.
    std::mt19937 rng(uint32_t(start * 1000 + length * 7));
    std::uniform_real_distribution<float> u(-1, 1);
    long first = long(start * rate_), count = long(length * rate_);
    float prev = 0;
    for (long k = 0; k < count; ++k) {
        float t = float(k) / rate_;
        float white = u(rng);
        // A first-difference makes it hiss like a cymbal rather than rumble.
        float v = white - prev;
        prev = white;
        Put(first + k, volume * 0.5f * v * std::exp(-t / decay));
    }
}

void Track::Normalize(float peak) {
    float most = 0;
    for (float s : samples_) most = std::max(most, std::fabs(s));
    // A silent track has no peak to scale by and is left as it is.
    if (most <= 0) return;
    for (float& s : samples_) s *= peak / most;
}

bool Track::SaveWav(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint32_t data = uint32_t(samples_.size() * 2);
    std::fputs("RIFF", f);
    // The size counts what follows this field: 36 bytes of header and the samples.
    WriteLe(f, 36 + data, 4);
    std::fputs("WAVEfmt ", f);
    WriteLe(f, 16, 4);
    WriteLe(f, 1, 2);  // PCM
    WriteLe(f, 1, 2);  // mono
    WriteLe(f, uint32_t(rate_), 4);
    WriteLe(f, uint32_t(rate_ * 2), 4);
    WriteLe(f, 2, 2);
    WriteLe(f, 16, 2);
    std::fputs("data", f);
    WriteLe(f, data, 4);
    for (float s : samples_) {
        auto v = int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
        WriteLe(f, uint16_t(v), 2);
    }
    // Closing flushes the buffered data, so a full disk can still show up here.
    return std::fclose(f) == 0;
}

}  // namespace assetgen
