#include "server/ServerOptions.h"

#include <cstdlib>

bool ParseServerOptions(int argc, char** argv, ServerOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) {
            error = "missing value for " + option;
            return false;
        }
        std::string value = argv[++i];
        if (option == "--host") {
            out.host = value;
        } else if (option == "--port") {
            char* end = nullptr;
            long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 0 || port > 65535) {
                error = "bad port: " + value;
                return false;
            }
            out.port = static_cast<int>(port);
        } else if (option == "--db") {
            out.database = value;
        } else if (option == "--settings") {
            out.settingsPath = value;
        } else {
            error = "unknown option: " + option;
            return false;
        }
    }
    return true;
}

bool LoadServerSettings(ServerOptions& out, std::string& error) {
    const settings::SettingsFile file = settings::SettingsFile::Read(out.settingsPath, &error);
    if (!file.loaded()) return false;
    const Json::Value& server = file.section("server");
    if (!server.isObject() || !server["sign_key"].isString() ||
        !server["account_password"].isString() || server["sign_key"].asString().empty()) {
        error = "settings lack server.sign_key or server.account_password";
        return false;
    }
    out.signKey = server["sign_key"].asString();
    out.accountPassword = server["account_password"].asString();
    return true;
}
