#pragma once
// A small settings file of the player's, one JSON object in the writable directory (the
// music switch's "sound.json", the 发音 switch's "speech.json").

#include <json/json.h>

#include <string>

// Reads the object in `fileName`; false when the file is missing or holds no JSON object.
bool ReadSettingsFile(const char* fileName, Json::Value& root);

// Writes `root` beside the file and renames it over, so that a crash never leaves half a
// file; false when either step fails.
bool WriteSettingsFile(const char* fileName, const Json::Value& root);
