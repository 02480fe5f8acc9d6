#pragma once
// ServiceClient: a bare HTTP client for the service tests. It signs forms with the test key,
// keeps the session cookie it was given, and hands back the parsed reply.

#include <json/json.h>

#include <string>
#include <vector>

#include "signing/RequestSigning.h"

class ServiceClient {
public:
    explicit ServiceClient(int port) : port_(port) {}

    // The "code" of the reply, or -1 when there was no JSON reply. `reply` gets the body.
    int Post(const std::string& script, const std::vector<FormField>& fields,
             Json::Value* reply = nullptr);
    int PostRaw(const std::string& script, const std::string& body, Json::Value* reply = nullptr);
    int Get(const std::string& script, Json::Value* reply = nullptr);

    // Register and sign in with the game's account password.
    int Register(const std::string& login);
    int Login(const std::string& login);

    // The Cookie header value sent with every request; a reply's Set-Cookie adds, replaces
    // or removes its cookie there.
    std::string cookie;
    // Sent as "X-Real-IP" when not empty, as a proxy in front of the service would.
    std::string realIp;
    int lastStatus = 0;

private:
    void KeepCookie(const std::string& setCookie);
    int Finish(bool ok, int status, const std::string& body, const std::string& setCookie,
               Json::Value* reply);
    int port_;
};

// `asker` files a friend request to `answererLogin`, which `answerer` accepts; true when both
// steps succeeded.
bool MakeFriends(ServiceClient& asker, const std::string& askerLogin, ServiceClient& answerer,
                 const std::string& answererLogin);
