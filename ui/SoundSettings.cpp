/*
 * Copies the two volumes between the sound functions and a small JSON file. Restoring reads both
 * values before it applies either, so an incomplete file changes nothing; storing replaces the old
 * file only once the new one is written.
 */
#include "ui/SoundSettings.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "ui/Sound.h"

namespace {

const char* const kFileName = "sound.json";

std::string SettingsPath() {
    return eng::FileUtils::getInstance()->getWritablePath() + kFileName;
}

bool ReadVolume(const Json::Value& root, const char* key, float& out) {
    // A missing key yields a null value, which is not numeric. A number out of range is clamped,
    // so 1.7 becomes 1.
    const Json::Value& value = root[key];
    if (!value.isNumeric()) return false;
    out = std::min(1.0f, std::max(0.0f, value.asFloat()));
    return true;
}

}  // namespace

bool RestoreSoundVolumes() {
    std::ifstream in(SettingsPath());
    if (!in) return false;
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) return false;
    float music = 0, effects = 0;
    if (!ReadVolume(root, "music_volume", music) || !ReadVolume(root, "effects_volume", effects))
        return false;
    // SetMusVol applies its cap again: a stored 0.8 comes back as 0.7.
    SetMusVol(music);
    SetSfxVol(effects);
    return true;
}

bool StoreSoundVolumes() {
    Json::Value root(Json::objectValue);
    root["music_volume"] = GetMusVol();
    root["effects_volume"] = GetSfxVol();
    const std::string path = SettingsPath();
    // Written beside and renamed, so a crash never leaves half a file.
    const std::string partial = path + ".new";
    {
        std::ofstream out(partial, std::ios::trunc);
        if (!out) return false;
        out << Json::writeString(Json::StreamWriterBuilder(), root) << '\n';
        // Flushing here reveals a failed write while the old file is still untouched.
        if (!out.flush()) return false;
    }
    return std::rename(partial.c_str(), path.c_str()) == 0;
}
