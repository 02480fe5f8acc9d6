/*
 * Turns a script name and form fields into one HTTP request to the server under test and reduces
 * the reply to its "code" number. Post signs the fields and hands the body to PostRaw, which tests
 * also call directly with bodies they forged. PostRaw and Get both end in Finish, which records
 * the HTTP status, updates the cookie string and parses the JSON. The cookie is the only session
 * state, so copying it into another client continues the same session there.
 */
#include "tests/server/ServiceClient.h"

#include <httplib.h>

#include <sstream>

#include "tests/server/ServerProcess.h"

int ServiceClient::Post(const std::string& script, const std::vector<FormField>& fields,
                        Json::Value* reply) {
    return PostRaw(script, SignedBody(fields, TestSignKey()), reply);
}

int ServiceClient::PostRaw(const std::string& script, const std::string& body, Json::Value* reply) {
    // A new client for each request, so no connection outlives the call and a restarted server
    // meets no stale one.
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    if (!realIp.empty()) headers.emplace("X-Real-IP", realIp);
    auto result = client.Post(("/webgame/" + script).c_str(), headers, body,
                              "application/x-www-form-urlencoded");
    // No HTTP reply at all, as when the server is down: the call returns -1 and lastStatus becomes
    // 0.
    if (!result) return Finish(false, 0, "", "", reply);
    return Finish(true, result->status, result->body, result->get_header_value("Set-Cookie"),
                  reply);
}

int ServiceClient::Get(const std::string& script, Json::Value* reply) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    if (!realIp.empty()) headers.emplace("X-Real-IP", realIp);
    auto result = client.Get(("/webgame/" + script).c_str(), headers);
    if (!result) return Finish(false, 0, "", "", reply);
    return Finish(true, result->status, result->body, result->get_header_value("Set-Cookie"),
                  reply);
}

int ServiceClient::Register(const std::string& login) {
    // The login doubles as the display name, which is why tests expect "alice" in both fields.
    return Post("register.php",
                {{"login", login}, {"password", TestAccountPassword()}, {"name", login}});
}

int ServiceClient::Login(const std::string& login) {
    return Post("login.php", {{"login", login}, {"password", TestAccountPassword()}});
}

// Rebuilds `cookie` without the named cookie, then appends the new pair unless it is being
// cleared. With "a=1; b=2" held, "a=3; Path=/" gives "b=2; a=3", and "a=; Max-Age=0" gives "b=2".
void ServiceClient::KeepCookie(const std::string& setCookie) {
    std::string pair = setCookie.substr(0, setCookie.find(';'));
    std::string name = pair.substr(0, pair.find('='));
    bool cleared = setCookie.find("Max-Age=0") != std::string::npos;
    std::string kept;
    size_t start = 0;
    while (start < cookie.size()) {
        size_t end = cookie.find("; ", start);
        if (end == std::string::npos) end = cookie.size();
        std::string other = cookie.substr(start, end - start);
        if (other.substr(0, other.find('=')) != name) kept += (kept.empty() ? "" : "; ") + other;
        // Skips the "; " separator. After the last cookie, end is the string's size, so start
        // passes it and the loop ends.
        start = end + 2;
    }
    if (!cleared) kept += (kept.empty() ? "" : "; ") + pair;
    cookie = kept;
}

int ServiceClient::Finish(bool ok, int status, const std::string& body,
                          const std::string& setCookie, Json::Value* reply) {
    lastStatus = status;
    if (!ok) return -1;
    // Done before parsing, so a cookie is kept even when the body turns out not to be JSON.
    if (!setCookie.empty()) KeepCookie(setCookie);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::istringstream input(body);
    std::string errors;
    if (!Json::parseFromStream(builder, input, &root, &errors) || !root.isObject()) return -1;
    if (reply) *reply = root;
    // An object without "code" yields 0, which the tests read as success.
    return root.get("code", 0).asInt();
}

// Both clients must already be signed in under the logins given. The answer is posted only if the
// request succeeded, as && stops at the first failure.
bool MakeFriends(ServiceClient& asker, const std::string& askerLogin, ServiceClient& answerer,
                 const std::string& answererLogin) {
    const std::vector<FormField> request = {{"frdlogin", answererLogin}};
    const std::vector<FormField> answer = {{"frdlogin", askerLogin}, {"action", "1"}};
    return asker.Post("friends_add.php", request) == 0 &&
           answerer.Post("friends_action.php", answer) == 0;
}
