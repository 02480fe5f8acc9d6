#pragma once
// Reads the list of words unfit for a game for a general audience (tools/wordbook/unfit.txt):
// English headwords no book may ask about and Chinese words no book may show as a choice.
// Entries are separated by spaces or line breaks; "#" starts a comment that runs to the end
// of the line.

#include <set>
#include <string>

// False when the file cannot be read; `words` then stays as it was.
bool ReadUnfitWords(const std::string& path, std::set<std::string>& words);
