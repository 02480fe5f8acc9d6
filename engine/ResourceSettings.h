#pragma once
// The settings file of the running game: settings::kFileName under the resource root (see
// FileUtils), read when asked so that a test that moves the root reads its own file.

#include "settings/SettingsFile.h"

namespace eng {

// The file read now; empty when it is missing or malformed.
settings::SettingsFile ReadResourceSettings();

}  // namespace eng
