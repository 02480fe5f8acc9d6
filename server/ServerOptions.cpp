/*
 * Builds the server's options from the command line, then from the settings file and the
 * environment. The two parsers fill the same ServerOptions and must run in that order, because
 * LoadServerSettings uses the settings path, log flag, thread count and proxy list that the
 * command line left there. The integer and boolean readers share one convention: an absent or null
 * setting keeps the present value and succeeds, while a bad one puts a message in `error` and
 * returns false, which ends the loading. Fields set before a failure stay set, so the result is
 * meant for use only after true.
 */
#include "server/ServerOptions.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "settings/CommandLine.h"

namespace {

// One integer setting under "server.limits" (or "server"), with its range.
struct IntSetting {
    const char* key;
    // Both ends are allowed: 1 to 128 accepts 1 and 128 and refuses 0 and 129.
    long low, high;
};

template <typename T>
bool ReadInt(const Json::Value& object, const IntSetting& setting, T& target, std::string& error) {
    const Json::Value& value = object[setting.key];
    if (value.isNull()) return true;
    // JsonCpp's isInt64 also accepts a real number without a fraction, so 5.0 passes, while 5.5
    // and the string "5" are refused. It is tested first because asInt64 fails on a value that
    // does not convert.
    if (!value.isInt64() || value.asInt64() < setting.low || value.asInt64() > setting.high) {
        error = std::string("setting ") + setting.key + " must be a whole number from " +
                std::to_string(setting.low) + " to " + std::to_string(setting.high);
        return false;
    }
    // The range check is what keeps this cast exact, so the bounds given in a call must fit the
    // type of the field it fills.
    target = static_cast<T>(value.asInt64());
    return true;
}

bool ReadBool(const Json::Value& object, const char* key, bool& target, std::string& error) {
    const Json::Value& value = object[key];
    if (value.isNull()) return true;
    // Takes JSON true and false alone; 1, 0 and "true" are refused rather than converted.
    if (!value.isBool()) {
        error = std::string("setting ") + key + " must be true or false";
        return false;
    }
    target = value.asBool();
    return true;
}

// Every key the "server" object and its "limits" may hold; another is a misspelling, refused
// at start. base_url and ca_file are the game's.
const char* const kServerKeys[] = {"base_url",
                                   "ca_file",
                                   "sign_key",
                                   "sign_key_file",
                                   "account_password",
                                   "account_password_file",
                                   "trusted_proxies",
                                   "threads",
                                   "database_connections",
                                   "limits",
                                   "log",
                                   "metrics_from"};
// A limit must stand both here and in ReadLimits: one only read there would be refused as unknown,
// and one only listed here would be accepted and ignored.
const char* const kLimitKeys[] = {"header_bytes",
                                  "body_bytes",
                                  "batch_body_bytes",
                                  "request_deadline_ms",
                                  "idle_timeout_ms",
                                  "connections",
                                  "connections_per_address",
                                  "listen_backlog",
                                  "ipv6_prefix_bits",
                                  "stop_grace_ms",
                                  "database_wait_ms",
                                  "sign_in_failures_per_login_per_minute",
                                  "sign_in_failures_per_address_per_minute",
                                  "sign_ins_per_address_per_minute",
                                  "registrations_per_address_per_minute",
                                  "sessions_per_account",
                                  "writes_per_account_per_minute",
                                  "card_batches_per_account_per_minute",
                                  "chat_messages_per_account_per_minute",
                                  "chat_messages_per_account_per_day",
                                  "waiting_messages_per_player",
                                  "message_lifetime_days",
                                  "waiting_friend_requests_per_player",
                                  "refused_friend_request_wait_hours",
                                  "friend_requests_per_account_per_minute",
                                  "pending_friend_requests_per_player",
                                  "highest_score",
                                  "chat_to_friends_only",
                                  "secure_cookies"};

// `object` must be an object or null, since getMemberNames accepts nothing else; both callers are
// reached only with an object. The array's length is deduced, so a new key needs no count. The
// error names one unknown key even when there are several.
template <size_t N>
bool OnlyKnownKeys(const Json::Value& object, const char* const (&known)[N], const char* where,
                   std::string& error) {
    for (const std::string& key : object.getMemberNames()) {
        if (std::find_if(std::begin(known), std::end(known),
                         [&key](const char* name) { return key == name; }) == std::end(known)) {
            error = std::string("unknown setting ") + where + key;
            return false;
        }
    }
    return true;
}

// A secret from the environment variable `variable`, else the first line of the file the
// setting `fileKey` names, else the setting `key` itself; false with `error` when the file
// cannot be read.
bool ReadSecret(const Json::Value& server, const char* key, const char* fileKey,
                const char* variable, std::string& out, std::string& error) {
    // A variable that is set wins even when it is empty: the file and the plain setting are then
    // not looked at.
    if (const char* fromEnvironment = std::getenv(variable)) {
        out = fromEnvironment;
        return true;
    }
    const Json::Value& file = server[fileKey];
    if (file.isString()) {
        std::ifstream in(file.asString());
        // getline fails on an empty file but not on a last line without a line break, so a file
        // holding abc gives abc with or without one.
        if (!in || !std::getline(in, out)) {
            error = std::string("cannot read server.") + fileKey + " " + file.asString();
            return false;
        }
        // getline removes the line feed only, so a file with Windows line ends would otherwise
        // leave a carriage return at the end of the secret.
        if (!out.empty() && out.back() == '\r') out.pop_back();
        return true;
    }
    // With no source at all, `out` stays as it was and the result is still true;
    // LoadServerSettings decides whether the secret is missing.
    if (server[key].isString()) out = server[key].asString();
    return true;
}

// Refuses unknown keys first, then reads the settings in the order below until one fails. With a
// good header_bytes and a bad body_bytes, the first is already stored in `out` when false comes
// back.
bool ReadLimits(const Json::Value& limits, ServerOptions& out, std::string& error) {
    if (!OnlyKnownKeys(limits, kLimitKeys, "server.limits.", error)) return false;
    HttpServerLimits& h = out.httpLimits;
    ServiceLimits& s = out.serviceLimits;
    // The shifted bounds are bytes: 1 << 20 is 1,048,576 and 1 << 24 is 16,777,216.
    // database_wait_ms goes into ServerOptions itself, the others into one of the two limits
    // structs.
    return ReadInt(limits, {"header_bytes", 1024, 1 << 20}, h.headerBytes, error) &&
           ReadInt(limits, {"body_bytes", 1024, 1 << 20}, h.bodyBytes, error) &&
           ReadInt(limits, {"batch_body_bytes", 1024, 1 << 24}, h.batchBodyBytes, error) &&
           ReadInt(limits, {"request_deadline_ms", 100, 600000}, h.requestDeadlineMs, error) &&
           ReadInt(limits, {"idle_timeout_ms", 100, 3600000}, h.idleTimeoutMs, error) &&
           ReadInt(limits, {"connections", 1, 10000000}, h.connections, error) &&
           ReadInt(limits, {"connections_per_address", 1, 10000000}, h.connectionsPerAddress,
                   error) &&
           ReadInt(limits, {"listen_backlog", 1, 65535}, h.listenBacklog, error) &&
           ReadInt(limits, {"ipv6_prefix_bits", 1, 128}, h.ipv6PrefixBits, error) &&
           ReadInt(limits, {"stop_grace_ms", 0, 600000}, h.stopGraceMs, error) &&
           ReadInt(limits, {"database_wait_ms", 500, 600000}, out.databaseWaitMs, error) &&
           ReadInt(limits, {"sign_in_failures_per_login_per_minute", 1, INT_MAX},
                   s.signInFailuresPerLoginPerMinute, error) &&
           ReadInt(limits, {"sign_in_failures_per_address_per_minute", 1, INT_MAX},
                   s.signInFailuresPerAddressPerMinute, error) &&
           ReadInt(limits, {"sign_ins_per_address_per_minute", 1, INT_MAX},
                   s.signInsPerAddressPerMinute, error) &&
           ReadInt(limits, {"registrations_per_address_per_minute", 1, INT_MAX},
                   s.registrationsPerAddressPerMinute, error) &&
           ReadInt(limits, {"sessions_per_account", 1, 1000}, s.sessionsPerAccount, error) &&
           ReadInt(limits, {"writes_per_account_per_minute", 1, INT_MAX},
                   s.writesPerAccountPerMinute, error) &&
           ReadInt(limits, {"card_batches_per_account_per_minute", 1, INT_MAX},
                   s.cardBatchesPerAccountPerMinute, error) &&
           ReadInt(limits, {"chat_messages_per_account_per_minute", 1, INT_MAX},
                   s.chatMessagesPerAccountPerMinute, error) &&
           ReadInt(limits, {"chat_messages_per_account_per_day", 1, INT_MAX},
                   s.chatMessagesPerAccountPerDay, error) &&
           ReadInt(limits, {"waiting_messages_per_player", 1, 100000}, s.waitingMessagesPerPlayer,
                   error) &&
           ReadInt(limits, {"message_lifetime_days", 1, 3650}, s.messageLifetimeDays, error) &&
           ReadInt(limits, {"waiting_friend_requests_per_player", 1, 100000},
                   s.waitingFriendRequestsPerPlayer, error) &&
           ReadInt(limits, {"refused_friend_request_wait_hours", 0, 87600},
                   s.refusedFriendRequestWaitHours, error) &&
           ReadInt(limits, {"friend_requests_per_account_per_minute", 1, INT_MAX},
                   s.friendRequestsPerAccountPerMinute, error) &&
           ReadInt(limits, {"pending_friend_requests_per_player", 1, INT_MAX},
                   s.pendingFriendRequestsPerPlayer, error) &&
           ReadInt(limits, {"highest_score", 0, INT_MAX}, s.highestScore, error) &&
           ReadBool(limits, "chat_to_friends_only", s.chatToFriendsOnly, error) &&
           ReadBool(limits, "secure_cookies", s.secureCookies, error);
}

}  // namespace

// The defaults in this text are typed by hand and repeat the initialisers in ServerOptions, such
// as port 8081, so a changed default must be changed in both places.
std::string ServerUsage() {
    return "usage: tesvo-server [options]\n"
           "  --host ADDR             address to listen on (default 127.0.0.1)\n"
           "  --port N                port to listen on, 0 for a free one (default 8081)\n"
           "  --db PATH|URI           SQLite file, or postgresql://user@host:port/database\n"
           "                          (default tesvo-server.db)\n"
           "  --db-password-file FILE the database password, first line of FILE (also from\n"
           "                          the environment: TESVO_DB_PASSWORD or PGPASSWORD)\n"
           "  --settings FILE         settings file (default Data/settings.json)\n"
           "  --instance NAME         name /webgame/ping reports (default HOST:PORT)\n"
           "  --log DEST              the log: stderr (default), stdout or a file, which\n"
           "                          SIGHUP opens again (also server.log)\n"
           "  --trusted-proxy ADDR    a proxy whose X-Real-IP header names the client\n"
           "                          (repeatable; adds to server.trusted_proxies)\n"
           "  --threads N             I/O threads (default: on SQLite one per usable core, on\n"
           "                          PostgreSQL one per pooled connection; at least 4)\n"
           "  --backup-to FILE        copy the SQLite --db into FILE while servers keep\n"
           "                          using it, then exit (no settings needed)\n"
           "  --help                  print this and exit\n"
           "Limits live in the settings file under server.limits (see the README).\n";
}

// Reads no settings and asks for no secrets, so a caller can act on --help or --backup-to before
// LoadServerSettings runs.
bool ParseServerOptions(int argc, char** argv, ServerOptions& out, std::string& error) {
    // The port may be 0, which asks for a free one, but --threads starts at 1: a 0 left in
    // `out.threads` tells LoadServerSettings that the option was not given.
    const std::vector<settings::CommandLineOption> table = {
        settings::Flag("--help", out.help),
        settings::Flag("-h", out.help),
        settings::Text("--host", out.host),
        settings::Number("--port", 0, 65535, out.port),
        settings::Number("--threads", 1, 1024, out.threads),
        settings::Text("--db", out.database),
        settings::Text("--db-password-file", out.databasePasswordFile),
        settings::Text("--settings", out.settingsPath),
        settings::Text("--instance", out.instance),
        settings::Text("--backup-to", out.backupTo),
        settings::Custom("--log", "stderr, stdout or a file",
                         [&out](const std::string& value) {
                             out.log = value;
                             // `log` has a default, so its value cannot show whether the option
                             // was given; with the flag, even --log stderr wins over a file named
                             // in the settings.
                             out.logGiven = true;
                             return true;
                         }),
        settings::Custom("--trusted-proxy", "an address",
                         [&out](const std::string& value) {
                             out.trustedProxies.push_back(value);
                             return true;
                         }),
    };
    // Skips argv[0], the program's name, so argc must be at least 1.
    return settings::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), table,
                                      error);
}

bool LoadServerSettings(ServerOptions& out, std::string& error) {
    const settings::SettingsFile file = settings::SettingsFile::Read(out.settingsPath, &error);
    if (!file.loaded()) return false;
    const Json::Value& server = file.section("server");
    if (!server.isObject()) {
        error = "settings lack server.sign_key or server.account_password";
        return false;
    }
    if (!OnlyKnownKeys(server, kServerKeys, "server.", error)) return false;
    // Notes that a source exists, not what it holds, since ReadSecret also returns true when it
    // finds none. An empty account password therefore counts as given, while the sign key must not
    // be empty.
    bool hasPassword = server["account_password"].isString() ||
                       server["account_password_file"].isString() ||
                       std::getenv("TESVO_ACCOUNT_PASSWORD") != nullptr;
    if (!ReadSecret(server, "sign_key", "sign_key_file", "TESVO_SIGN_KEY", out.signKey, error) ||
        !ReadSecret(server, "account_password", "account_password_file", "TESVO_ACCOUNT_PASSWORD",
                    out.accountPassword, error)) {
        return false;
    }
    if (out.signKey.empty() || !hasPassword) {
        error = "settings lack server.sign_key or server.account_password";
        return false;
    }

    const Json::Value& proxies = server["trusted_proxies"];
    if (!proxies.isNull()) {
        if (!proxies.isArray()) {
            error = "setting trusted_proxies must be an array of addresses";
            return false;
        }
        // Collected apart so that a bad entry leaves the list from the command line untouched.
        std::vector<std::string> fromSettings;
        for (const Json::Value& proxy : proxies) {
            if (!proxy.isString()) {
                error = "setting trusted_proxies must be an array of addresses";
                return false;
            }
            fromSettings.push_back(proxy.asString());
        }
        // The settings' entries go in front: A and B in the file with --trusted-proxy C give A, B,
        // C. An assignment would lose C.
        out.trustedProxies.insert(out.trustedProxies.begin(), fromSettings.begin(),
                                  fromSettings.end());
    }
    const Json::Value& metricsFrom = server["metrics_from"];
    if (!metricsFrom.isNull()) {
        // The flag starts false for a value that is no array, and once false it stays so: ["a", 5,
        // "b"] stores a, skips the rest and ends in the error below. An empty array passes and
        // adds nothing.
        bool addresses = metricsFrom.isArray();
        for (const Json::Value& address : metricsFrom) {
            addresses = addresses && address.isString();
            if (addresses) out.metricsFrom.push_back(address.asString());
        }
        if (!addresses) {
            error = "setting metrics_from must be an array of addresses";
            return false;
        }
    }
    const Json::Value& log = server["log"];
    // Checked even when --log was given, so a malformed entry is reported either way.
    if (!log.isNull() && (!log.isString() || log.asString().empty())) {
        error = "setting log must be stderr, stdout or a file name";
        return false;
    }
    if (log.isString() && !out.logGiven) out.log = log.asString();
    // A count from --threads skips this setting altogether, its range check included. The file may
    // also say 0, which keeps the automatic choice.
    if (out.threads == 0 && !ReadInt(server, {"threads", 0, 1024}, out.threads, error)) {
        return false;
    }
    if (!ReadInt(server, {"database_connections", 1, 1024}, out.databaseConnections, error)) {
        return false;
    }
    const Json::Value& limits = server["limits"];
    if (!limits.isNull() && !limits.isObject()) {
        error = "setting limits must be an object";
        return false;
    }
    // Having no limits is a success that leaves the caps at their initialisers.
    return limits.isNull() || ReadLimits(limits, out, error);
}
