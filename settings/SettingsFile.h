#pragma once
// SettingsFile: the game's settings file, "Data/settings.json", read and parsed. Every program
// (the game and its engine, the desktop host, the web service, netecho) reads its configuration
// through here, and this is the only code that opens the file. What a missing value falls back
// to is in SettingsDefaults.h.
//
// A SettingsFile is a value: it holds the parsed file and never reads it again.

#include <json/json.h>

#include <string>

namespace settings {

// The file's path relative to the resource root (the directory that holds "Data/").
extern const char* const kFileName;

class SettingsFile {
public:
    // An empty file: every section is null and every lookup gives its fallback.
    SettingsFile() = default;

    // Reads and parses the file at `path`. When it cannot be read or is not a JSON object the
    // result is empty and, when `error` is given, a message saying why goes there.
    static SettingsFile Read(const std::string& path, std::string* error = nullptr);

    // True when a JSON object was read.
    bool loaded() const { return root_.isObject(); }

    // The object settings[name]; a null value when it is missing or not an object.
    const Json::Value& section(const char* name) const;
    // settings[section][key] when it is a text / a boolean, else `fallback`.
    std::string text(const char* section, const char* key, const std::string& fallback) const;
    bool flag(const char* section, const char* key, bool fallback) const;

private:
    Json::Value root_;
};

}  // namespace settings
