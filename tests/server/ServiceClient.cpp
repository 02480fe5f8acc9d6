#include "tests/server/ServiceClient.h"

#include <httplib.h>

#include <sstream>

#include "tests/server/ServerProcess.h"

int ServiceClient::Post(const std::string& script, const std::vector<FormField>& fields,
                        Json::Value* reply) {
    return PostRaw(script, SignedBody(fields, TestSignKey()), reply);
}

int ServiceClient::PostRaw(const std::string& script, const std::string& body, Json::Value* reply) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    auto result = client.Post(("/webgame/" + script).c_str(), headers, body,
                              "application/x-www-form-urlencoded");
    if (!result) return Finish(false, 0, "", "", reply);
    return Finish(true, result->status, result->body, result->get_header_value("Set-Cookie"),
                  reply);
}

int ServiceClient::Get(const std::string& script, Json::Value* reply) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    auto result = client.Get(("/webgame/" + script).c_str(), headers);
    if (!result) return Finish(false, 0, "", "", reply);
    return Finish(true, result->status, result->body, result->get_header_value("Set-Cookie"),
                  reply);
}

int ServiceClient::Register(const std::string& login) {
    return Post("register.php",
                {{"login", login}, {"password", TestAccountPassword()}, {"name", login}});
}

int ServiceClient::Login(const std::string& login) {
    return Post("login.php", {{"login", login}, {"password", TestAccountPassword()}});
}

int ServiceClient::Finish(bool ok, int status, const std::string& body,
                          const std::string& setCookie, Json::Value* reply) {
    lastStatus = status;
    if (!ok) return -1;
    if (!setCookie.empty()) cookie = setCookie.substr(0, setCookie.find(';'));
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::istringstream input(body);
    std::string errors;
    if (!Json::parseFromStream(builder, input, &root, &errors) || !root.isObject()) return -1;
    if (reply) *reply = root;
    return root.get("code", 0).asInt();
}
