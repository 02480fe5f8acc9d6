/*
 * Reads the settings JSON afresh on each call and returns one named object from it, or a null
 * value on failure.
 */
#include "engine/SettingsFile.h"

#include <memory>
#include <vector>

#include "engine/FileUtils.h"

namespace eng {

Json::Value SettingsSection(const std::string& section) {
    FileUtils* files = FileUtils::getInstance();
    bool notify = files->isPopupNotify();
    // The notice setting is put back before the result is tested, so a failed read restores it
    // too.
    files->setPopupNotify(false);
    std::vector<unsigned char> bytes;
    bool read = files->getFileData("Data/settings.json", "rb", bytes);
    files->setPopupNotify(notify);
    if (!read) return Json::Value();

    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    const char* begin = reinterpret_cast<const char*>(bytes.data());
    if (!reader->parse(begin, begin + bytes.size(), &root, nullptr) || !root.isObject() ||
        !root[section].isObject()) {
        return Json::Value();
    }
    return root[section];
}

}  // namespace eng
