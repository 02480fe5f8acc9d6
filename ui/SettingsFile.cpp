/*
 * Loads and saves one JSON object per file, both ways through the same path helper.
 */
#include "ui/SettingsFile.h"

#include <cstdio>
#include <fstream>

#include "engine/FileUtils.h"

namespace {

std::string PathOf(const char* fileName) {
    return eng::FileUtils::getInstance()->getWritablePath() + fileName;
}

}  // namespace

bool ReadSettingsFile(const char* fileName, Json::Value& root) {
    std::ifstream in(PathOf(fileName));
    if (!in) return false;
    Json::CharReaderBuilder builder;
    std::string errors;
    // An array or a bare number parses too, but is refused because callers look values up by key.
    // On false, root may already have been changed.
    return Json::parseFromStream(builder, in, &root, &errors) && root.isObject();
}

bool WriteSettingsFile(const char* fileName, const Json::Value& root) {
    const std::string path = PathOf(fileName);
    const std::string partial = path + ".new";
    {
        // The enclosing block closes the stream before the rename below.
        std::ofstream out(partial, std::ios::trunc);
        if (!out) return false;
        out << Json::writeString(Json::StreamWriterBuilder(), root) << '\n';
        if (!out.flush()) return false;
    }
    return std::rename(partial.c_str(), path.c_str()) == 0;
}
