/*
 * Parses the file into root_ and answers lookups from there. section() turns a missing or wrongly
 * typed section into a null value, so text() and flag() index its result unchecked and end at the
 * fallback. A failed read leaves root_ null, which takes the same path.
 */
#include "settings/SettingsFile.h"

#include <fstream>

namespace settings {

const char* const kFileName = "Data/settings.json";

SettingsFile SettingsFile::Read(const std::string& path, std::string* error) {
    SettingsFile file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read settings " + path;
        return file;
    }
    Json::CharReaderBuilder builder;
    std::string parseErrors;
    // Parsed aside, so that a file holding an array, say, leaves root_ null.
    Json::Value root;
    if (!Json::parseFromStream(builder, in, &root, &parseErrors) || !root.isObject()) {
        if (error) *error = "settings do not parse: " + path + " " + parseErrors;
        return file;
    }
    file.root_ = std::move(root);
    return file;
}

const Json::Value& SettingsFile::section(const char* name) const {
    // Static because callers get a reference to it.
    static const Json::Value kNone;
    if (!root_.isObject()) return kNone;
    const Json::Value* found = root_.find(name, name + std::char_traits<char>::length(name));
    return found && found->isObject() ? *found : kNone;
}

std::string SettingsFile::text(const char* sectionName, const char* key,
                               const std::string& fallback) const {
    const Json::Value& value = section(sectionName)[key];
    // Nothing is converted: a number here gives the fallback.
    return value.isString() ? value.asString() : fallback;
}

bool SettingsFile::flag(const char* sectionName, const char* key, bool fallback) const {
    const Json::Value& value = section(sectionName)[key];
    return value.isBool() ? value.asBool() : fallback;
}

}  // namespace settings
