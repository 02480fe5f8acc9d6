#pragma once
// The game's settings file, "Data/settings.json" under the resource root: every
// configuration value (server, About texts, fonts, host) is read from it through here.

#include <json/json.h>

#include <string>

namespace eng {

// The object settings[section], read from the file now. A null value when the file is
// missing or not JSON, or the section is missing or not an object; a missing file logs
// no notice.
Json::Value SettingsSection(const std::string& section);

}  // namespace eng
