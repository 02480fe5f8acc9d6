#pragma once
// WebServiceConfig: where the game's web service is and the two secrets every call needs
// (the 19-character signing key and the six-digit account password). Read on first use from
// the "server" object of the settings file ("base_url", "sign_key", "account_password");
// the game's --server option overrides the base URL.

#include <string>

class WebServiceConfig {
public:
    static WebServiceConfig& share();

    const std::string& baseURL();
    const std::string& signKey();
    const std::string& accountPassword();

    void SetBaseURL(const std::string& url);
    void SetSignKey(const std::string& key);
    void SetAccountPassword(const std::string& password);

private:
    WebServiceConfig() = default;
    void LoadOnce();

    bool loaded_ = false;
    std::string baseURL_;
    std::string signKey_;
    std::string accountPassword_;
};

// The base URL of the web service, e.g. "http://127.0.0.1:8081" (no trailing '/').
void SetServerBaseURL(const std::string& url);
