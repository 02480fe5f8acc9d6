#pragma once
// Reads one flat object of text values out of the settings file's JSON, e.g. the "fonts"
// mapping, so the engine needs no JSON library. Only what such an object can hold is
// understood: string keys and string values (with the usual escapes); anything else in that
// object makes the read fail.

#include <map>
#include <string>

namespace eng {

class SettingsStrings {
public:
    // Finds the member `key` whose value is an object and copies its string members into
    // `out`. Returns false (and leaves `out` unchanged) when the key is missing or the object
    // is not a flat object of strings.
    static bool readObject(const std::string& json, const std::string& key,
                           std::map<std::string, std::string>& out);
};

}  // namespace eng
