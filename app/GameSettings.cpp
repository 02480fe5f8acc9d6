/*
 * Looks up one text of the settings, with a fallback for anything not a string.
 */
#include "app/GameSettings.h"

#include "engine/SettingsFile.h"

std::string GameSettingText(const char* section, const char* key, const std::string& fallback) {
    const Json::Value value = eng::SettingsSection(section)[key];
    return value.isString() ? value.asString() : fallback;
}
