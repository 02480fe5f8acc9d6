/*
 * Copies the "netlib" section over the caller's settings, with ReadKey and ReadWord each ignoring
 * a value of the wrong shape.
 */
#include "NetSettingsFile.h"

#include <json/json.h>

#include "settings/SettingsFile.h"

static void ReadKey(const Json::Value& v, uint32_t key[4]) {
    if (!v.isArray() || v.size() != 4) return;
    // All four words are checked before the first is stored, so a bad element can't leave a
    // half-replaced key.
    for (Json::ArrayIndex i = 0; i < 4; ++i)
        if (!v[i].isUInt()) return;
    for (Json::ArrayIndex i = 0; i < 4; ++i) key[i] = v[i].asUInt();
}

static void ReadWord(const Json::Value& v, uint32_t& word) {
    if (v.isUInt()) word = v.asUInt();
}

bool LoadNetSettings(const std::string& path, tesvo::netlib::NetSettings& settings) {
    const settings::SettingsFile file = settings::SettingsFile::Read(path);
    if (!file.loaded()) return false;
    const Json::Value& net = file.section("netlib");
    // A readable file without this section still counts as success.
    if (!net.isObject()) return true;
    tesvo::netlib::NetSettings updated = settings;
    ReadKey(net["cipher_key"], updated.cipherKey);
    ReadKey(net["default_key"], updated.defaultKey);
    ReadWord(net["cycle_constant"], updated.cycleConstant);
    ReadWord(net["sequence_mask"], updated.sequenceMask);
    settings = updated;
    return true;
}
