#pragma once
// How soon a word is heard once its question appears: the time from the quiz's Speak call to
// the first mixed buffer that carries the word's first sample, through SDL_mixer on a real
// audio device or, where there is none, SDL's disk driver writing to /dev/null at the
// device's pace. The game's own frame loop is played along (a frame every 25 ms runs what
// the speaker's worker hands back), and each level goes as in the quiz: the speaker is made
// fresh, Prepare gets the level's ten words as the level starts, the one-second countdown
// runs, then the questions appear one by one.
//
// Three figures side by side, question by question: the prepared word (what the quiz does),
// the same word spoken by a speaker that was never told to prepare it (made on demand), and
// the game's answer effect (Data/right.mp3, already loaded), which shows the device's own
// latency. For the speech benchmark and for bench/learning.

#include <string>
#include <vector>

struct LatencyFigures {
    double p50Ms = 0;
    double p95Ms = 0;
    int count = 0;
};

struct SpeechLatencyResult {
    bool ran = false;
    std::string whyNot;  // when it did not run
    std::string device;  // the SDL audio driver used
    LatencyFigures prepared;
    LatencyFigures onDemand;
    LatencyFigures effect;
};

// Speaks `words` ten to a level, `levels` levels (the words are reused when they run out).
// The speakers keep their switch in a data directory of the run's own, removed afterwards;
// the writable path is put back.
SpeechLatencyResult MeasureSpeechLatency(const std::vector<std::string>& words, int levels);

// The words of the classic question bank (Data/data_new.csv), in bank order.
std::vector<std::string> ClassicBankWords();

// "first speech sample after a question appears (p95, target ≤ 50 ms) = X ms (...)", or
// why it could not be measured.
std::string SpeechLatencyLine(const SpeechLatencyResult& result);
// "ratio speech_first_sample ours/effect = X (ours A ms, anchor B ms)": the prepared word's
// p95 against the answer effect's.
std::string SpeechLatencyRatio(const SpeechLatencyResult& result);
