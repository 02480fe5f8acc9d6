#include "server/ServerOptions.h"

#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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
    std::ifstream file(out.settingsPath, std::ios::binary);
    if (!file) {
        error = "cannot read settings " + out.settingsPath;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string parseErrors;
    std::istringstream input(text.str());
    if (!Json::parseFromStream(builder, input, &root, &parseErrors) || !root.isObject()) {
        error = "settings do not parse: " + parseErrors;
        return false;
    }
    const Json::Value& server = root["server"];
    if (!server.isObject() || !server["sign_key"].isString() ||
        !server["account_password"].isString() || server["sign_key"].asString().empty()) {
        error = "settings lack server.sign_key or server.account_password";
        return false;
    }
    out.signKey = server["sign_key"].asString();
    out.accountPassword = server["account_password"].asString();
    return true;
}
