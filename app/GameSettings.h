#pragma once
// Texts of the game's settings file, Data/settings.json.
// Values the game shows or needs that are not part of the code (the About texts and the like).

#include <string>

// The text at settings[section][key], or `fallback` when the file, the section or the key is
// missing or not a text.
std::string GameSettingText(const char* section, const char* key, const std::string& fallback);
