#pragma once
// Command line and settings of tesvo-server; ServerUsage() lists every option.
// --db takes a SQLite file path or a postgresql:// (postgres://) URI; see OpenGameStore.
// From the settings file's "server" object it reads:
//   "sign_key", "account_password"   the game's shared secrets (required); instead the first
//                                    line of "sign_key_file" / "account_password_file", and
//                                    over both the environment's TESVO_SIGN_KEY and
//                                    TESVO_ACCOUNT_PASSWORD
//   "trusted_proxies"                addresses whose "X-Real-IP" header names the client
//   "threads", "database_connections"
//   "log"                            where the log goes: "stderr", "stdout" or a file
//   "metrics_from"                   addresses that may read /metrics (default: loopback)
//   "limits"                         the caps of HttpServerLimits and ServiceLimits, under
//                                    the keys listed in kLimitKeys (ServerOptions.cpp)
// A key it does not know, in "server" or its "limits", is an error that names it.
// Command-line values win over the settings file; --trusted-proxy adds to its list.

#include <string>
#include <vector>

#include "server/HttpServer.h"
#include "server/ServiceLimits.h"

#include "settings/SettingsFile.h"

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8081;  // 0 picks a free port
    std::string database = "tesvo-server.db";
    std::string settingsPath = settings::kFileName;
    // A file whose first line is the database password; empty for none. The environment's
    // TESVO_DB_PASSWORD (or libpq's own PGPASSWORD) serves the same purpose.
    std::string databasePasswordFile;
    std::string instance;        // empty: "HOST:PORT" as listened
    std::string log = "stderr";  // "stderr", "stdout" or a file (see ServiceLog)
    bool logGiven = false;       // --log was given: it wins over the settings
    // Client addresses that may read /metrics; empty: loopback only.
    std::vector<std::string> metricsFrom;
    std::vector<std::string> trustedProxies;
    int threads = 0;               // 0: one per core, at least 4
    int databaseConnections = 16;  // PostgreSQL pool size
    int databaseWaitMs = 10000;    // limits.database_wait_ms: a PostgreSQL statement at most
    bool help = false;
    // Not empty: write an online copy of the SQLite --db to this file and exit (no service).
    std::string backupTo;

    std::string signKey;
    std::string accountPassword;
    HttpServerLimits httpLimits;
    ServiceLimits serviceLimits;
};

// Fills `out` from the arguments; false with a message in `error` on a bad argument.
// --help only sets `out.help`.
bool ParseServerOptions(int argc, char** argv, ServerOptions& out, std::string& error);
// Reads the secrets and settings from `out.settingsPath`; false with `error` when the key or
// password is missing, the file does not parse, or a setting has the wrong type or range.
bool LoadServerSettings(ServerOptions& out, std::string& error);
// The usage text that --help prints.
std::string ServerUsage();
