#include "scenes/SpokenWord.h"

void PrepareSpokenWords(const std::vector<std::string>& words) {
    (void)words;
}

void SpeakWord(const std::string& word) {
    (void)word;
}
