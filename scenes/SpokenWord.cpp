/*
 * Forwards both calls to the one shared WordSpeaker, so all callers use the same speaker.
 */
#include "scenes/SpokenWord.h"

#include "ui/WordSpeaker.h"

void PrepareSpokenWords(const std::vector<std::string>& words) {
    WordSpeaker::share().Prepare(words);
}

void SpeakWord(const std::string& word) {
    WordSpeaker::share().Speak(word);
}
