#pragma once
// What the word speaker needs from a voice: turning a word into PCM. The game uses the
// espeak-ng voice (EspeakSynthesizer); tests put in voices of their own. A synthesizer is used
// by one thread only, the speaker's worker, so it needs no locking of its own.

#include <string>

#include "engine/PcmBuffer.h"

class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;

    // Loads the voice, once, before any Synthesize. False, with the reason in `whyNot`, when
    // there is no voice to load.
    virtual bool Open(std::string& whyNot) = 0;
    // The word spoken, as 16-bit mono PCM; an empty buffer when it cannot be spoken.
    virtual eng::PcmBuffer Synthesize(const std::string& word) = 0;
};
