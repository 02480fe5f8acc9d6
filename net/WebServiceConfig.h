#pragma once
// WebServiceConfig: where the game's web service is and the two secrets every call needs
// (the 19-character signing key and the six-digit account password), and which certificate
// authorities an https:// service is checked against. Read on first use from the "server"
// object of the settings file ("base_url", "sign_key", "account_password", "ca_file"); the
// game's --server and --ca-file options override the file.

#include <string>

class WebServiceConfig {
public:
    static WebServiceConfig& share();

    const std::string& baseURL();
    const std::string& signKey();
    const std::string& accountPassword();
    // A PEM file of the authorities that sign the service's certificate; empty: the system's
    // store. A relative path in the settings is taken from the resource root.
    const std::string& caFile();

    void SetBaseURL(const std::string& url);
    void SetSignKey(const std::string& key);
    void SetAccountPassword(const std::string& password);
    void SetCAFile(const std::string& path);

private:
    WebServiceConfig() = default;
    void LoadOnce();

    bool loaded_ = false;
    std::string baseURL_;
    std::string signKey_;
    std::string accountPassword_;
    std::string caFile_;
};

// The base URL of the web service, e.g. "http://127.0.0.1:8081" (no trailing '/').
void SetServerBaseURL(const std::string& url);
