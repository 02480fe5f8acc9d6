#pragma once
// The quiz's and the lobby's one way to the spoken word: a level's words are prepared when
// it starts, and a word is spoken when its question appears or the word is tapped. Silent
// when the 发音 switch is off or no voice can speak.

#include <string>
#include <vector>

void PrepareSpokenWords(const std::vector<std::string>& words);
void SpeakWord(const std::string& word);
