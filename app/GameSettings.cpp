#include "app/GameSettings.h"

#include <json/json.h>

#include <memory>
#include <vector>

#include "engine/FileUtils.h"

namespace {

const Json::Value& Settings() {
    static const Json::Value root = [] {
        Json::Value value;
        std::vector<unsigned char> bytes;
        eng::FileUtils* files = eng::FileUtils::getInstance();
        if (!files->getFileData(files->fullPathForFilename("Data/settings.json"), "rb", bytes)) {
            return value;
        }
        const char* text = reinterpret_cast<const char*>(bytes.data());
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(text, text + bytes.size(), &value, &errors)) {
            return Json::Value();
        }
        return value;
    }();
    return root;
}

}  // namespace

std::string GameSettingText(const char* section, const char* key, const std::string& fallback) {
    const Json::Value& root = Settings();
    if (!root.isObject() || !root[section].isObject()) return fallback;
    const Json::Value& value = root[section][key];
    return value.isString() ? value.asString() : fallback;
}
