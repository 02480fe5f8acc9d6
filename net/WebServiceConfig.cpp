/*
 * Keeps the service settings in one object for the whole process. The getters load the settings
 * file first; the setters write their field without loading. Loading fills only fields that are
 * still empty, so a non-empty value that was set wins whether it came before or after the load.
 */
#include "net/WebServiceConfig.h"

#include "engine/FileUtils.h"
#include "engine/ResourceSettings.h"

WebServiceConfig& WebServiceConfig::share() {
    static WebServiceConfig config;
    return config;
}

void WebServiceConfig::LoadOnce() {
    if (loaded_) return;
    // Set before reading, so a file without a "server" section is not read again.
    loaded_ = true;
    const settings::SettingsFile file = eng::ReadResourceSettings();
    const Json::Value& server = file.section("server");
    if (server.isNull()) return;
    // A value set explicitly (the command line) wins over the file.
    if (baseURL_.empty() && server["base_url"].isString()) baseURL_ = server["base_url"].asString();
    if (signKey_.empty() && server["sign_key"].isString()) signKey_ = server["sign_key"].asString();
    if (accountPassword_.empty() && server["account_password"].isString()) {
        accountPassword_ = server["account_password"].asString();
    }
    // An empty entry is skipped so that it stays empty and does not go through the path lookup.
    if (caFile_.empty() && server["ca_file"].isString() && !server["ca_file"].asString().empty()) {
        caFile_ = server["ca_file"].asString();
        caFile_ = eng::FileUtils::getInstance()->fullPathForFilename(caFile_);
    }
}

const std::string& WebServiceConfig::baseURL() {
    LoadOnce();
    return baseURL_;
}

const std::string& WebServiceConfig::signKey() {
    LoadOnce();
    return signKey_;
}

const std::string& WebServiceConfig::accountPassword() {
    LoadOnce();
    return accountPassword_;
}

const std::string& WebServiceConfig::caFile() {
    LoadOnce();
    return caFile_;
}

// Each trailing '/' is dropped because ScriptURL appends "/webgame/" itself.
void WebServiceConfig::SetBaseURL(const std::string& url) {
    baseURL_ = url;
    while (!baseURL_.empty() && baseURL_.back() == '/') baseURL_.pop_back();
}

void WebServiceConfig::SetSignKey(const std::string& key) {
    signKey_ = key;
}

void WebServiceConfig::SetAccountPassword(const std::string& password) {
    accountPassword_ = password;
}

// An empty path set before the first load lets the file's entry apply; set afterwards, it selects
// the system's store.
void WebServiceConfig::SetCAFile(const std::string& path) {
    caFile_ = path;
}

void SetServerBaseURL(const std::string& url) {
    WebServiceConfig::share().SetBaseURL(url);
}
