/*
 * Looks up the settings file's full path and parses it on every call.
 */
#include "engine/ResourceSettings.h"

#include "engine/FileUtils.h"

namespace eng {

settings::SettingsFile ReadResourceSettings() {
    return settings::SettingsFile::Read(
        FileUtils::getInstance()->fullPathForFilename(settings::kFileName));
}

}  // namespace eng
