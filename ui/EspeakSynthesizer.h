#pragma once
// The game's voice: espeak-ng's US English ("en-us"), synthesising into memory (its
// synchronous mode, samples collected by a callback) at espeak's own rate (22,050 Hz).
//
// espeak-ng keeps one engine per process, so every EspeakSynthesizer shares it: the first
// Open that succeeds starts it for the rest of the process, and each call holds a
// process-wide lock. Later synthesizers must ask for the same data path and voice.

#include <string>

#include "ui/SpeechSynthesizer.h"

class EspeakSynthesizer : public SpeechSynthesizer {
public:
    // Words longer than this many bytes are cut (at a character boundary) before speaking.
    static constexpr size_t kLongestText = 100;

    // `dataPath`: the folder of espeak's voice data; empty for the system's (or the
    // ESPEAK_DATA_PATH environment variable's).
    explicit EspeakSynthesizer(std::string dataPath = std::string(), std::string voice = "en-us");
    EspeakSynthesizer(const EspeakSynthesizer&) = delete;
    EspeakSynthesizer& operator=(const EspeakSynthesizer&) = delete;

    bool Open(std::string& whyNot) override;
    // The word as plain text: no markup and no phoneme codes are read from it; control
    // characters are dropped. Silence before and after the word is trimmed.
    eng::PcmBuffer Synthesize(const std::string& word) override;

private:
    std::string dataPath_;
    std::string voice_;
    bool open_ = false;
};
