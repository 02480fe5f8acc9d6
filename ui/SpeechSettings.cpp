#include "ui/SpeechSettings.h"

#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"

namespace {

const char* const kFileName = "speech.json";
const char* const kEnabledKey = "speech_enabled";

std::string SettingsPath() {
    return eng::FileUtils::getInstance()->getWritablePath() + kFileName;
}

}  // namespace

bool RestoreSpeechEnabled() {
    std::ifstream in(SettingsPath());
    if (!in) return true;
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) return true;
    const Json::Value& enabled = root[kEnabledKey];
    return enabled.isBool() ? enabled.asBool() : true;
}

bool StoreSpeechEnabled(bool enabled) {
    Json::Value root(Json::objectValue);
    root[kEnabledKey] = enabled;
    const std::string path = SettingsPath();
    // Written beside and renamed, so a crash never leaves half a file.
    const std::string partial = path + ".new";
    {
        std::ofstream out(partial, std::ios::trunc);
        if (!out) return false;
        out << Json::writeString(Json::StreamWriterBuilder(), root) << '\n';
        if (!out.flush()) return false;
    }
    return std::rename(partial.c_str(), path.c_str()) == 0;
}
