// Reads the network library's shared constants from the game's settings file.
#pragma once

#include <string>

#include "netlib/NetSettings.h"

// Reads the "netlib" object of a settings file (keys "cipher_key", "default_key",
// "cycle_constant", "sequence_mask") into settings; keys that are missing or malformed keep
// their value. False when the file cannot be read or is not a JSON object; settings is then
// unchanged.
bool LoadNetSettings(const std::string& path, tesvo::netlib::NetSettings& settings);
