#pragma once
// Command line and settings of tesvo-server:
//   tesvo-server [--host 127.0.0.1] [--port 8081] [--db PATH] [--settings Data/settings.json]
// --db takes a SQLite file path or a postgresql:// (postgres://) URI; see OpenGameStore.
// The signing key and the account password come from the settings file's "server" object
// ("sign_key", "account_password").

#include <string>

#include "settings/SettingsFile.h"

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8081;  // 0 picks a free port
    std::string database = "tesvo-server.db";
    std::string settingsPath = settings::kFileName;
    std::string signKey;
    std::string accountPassword;
};

// Fills `out` from the arguments; false with a message in `error` on a bad argument.
bool ParseServerOptions(int argc, char** argv, ServerOptions& out, std::string& error);
// Reads the key and the password from `out.settingsPath`; false with `error` when either is
// missing or the file does not parse.
bool LoadServerSettings(ServerOptions& out, std::string& error);
