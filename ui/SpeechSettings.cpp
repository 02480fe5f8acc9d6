/*
 * Keeps a single on/off switch in a settings file, falling back to on.
 */
#include "ui/SpeechSettings.h"

#include <json/json.h>

#include "ui/SettingsFile.h"

namespace {

const char* const kFileName = "speech.json";
const char* const kEnabledKey = "speech_enabled";

}  // namespace

bool RestoreSpeechEnabled() {
    Json::Value root;
    if (!ReadSettingsFile(kFileName, root)) return true;
    const Json::Value& enabled = root[kEnabledKey];
    // Only a real JSON boolean counts: a stored 0 or "false" text still means on.
    return enabled.isBool() ? enabled.asBool() : true;
}

bool StoreSpeechEnabled(bool enabled) {
    Json::Value root(Json::objectValue);
    root[kEnabledKey] = enabled;
    return WriteSettingsFile(kFileName, root);
}
