/*
 * Moves the two volumes between the sound functions and the settings file, under the same two keys
 * in both directions.
 */
#include "ui/SoundSettings.h"

#include <json/json.h>

#include <algorithm>

#include "ui/SettingsFile.h"
#include "ui/Sound.h"

namespace {

const char* const kFileName = "sound.json";

bool ReadVolume(const Json::Value& root, const char* key, float& out) {
    const Json::Value& value = root[key];
    // A missing key reads as null and so fails here too.
    if (!value.isNumeric()) return false;
    // A stored 1.7 becomes 1 and -0.2 becomes 0.
    out = std::min(1.0f, std::max(0.0f, value.asFloat()));
    return true;
}

}  // namespace

bool RestoreSoundVolumes() {
    Json::Value root;
    if (!ReadSettingsFile(kFileName, root)) return false;
    float music = 0, effects = 0;
    // Both values must be read before either is applied, so a half-filled file changes neither.
    if (!ReadVolume(root, "music_volume", music) || !ReadVolume(root, "effects_volume", effects))
        return false;
    SetMusVol(music);
    SetSfxVol(effects);
    return true;
}

bool StoreSoundVolumes() {
    Json::Value root(Json::objectValue);
    root["music_volume"] = GetMusVol();
    root["effects_volume"] = GetSfxVol();
    return WriteSettingsFile(kFileName, root);
}
