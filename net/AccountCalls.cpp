#include "net/AccountCalls.h"

#include <cstring>
#include <string>

#include "net/WebCall.h"
#include "net/WebServiceConfig.h"

namespace {

int SignInCode(ReplyStatus status) {
    switch (status) {
        case ReplyStatus::Ok:
            return kSignInOk;
        case ReplyStatus::Refused:
            return kSignInRefused;
        // An unreadable reply lands here too, so callers cannot tell it from a lost connection.
        default:
            return kSignInNoReply;
    }
}

// The login the stored session cookie belongs to, empty when none is known. Calls run on
// the main thread only.
std::string& SignedInLogin() {
    static std::string login;
    return login;
}

// Keeps or forgets the login after a sign-in or registration answered `code`; a reply that
// never came says nothing about the stored session.
int NoteSignIn(const std::string& login, int code) {
    if (code == kSignInOk) SignedInLogin() = login;
    if (code == kSignInRefused) SignedInLogin().clear();
    return code;
}

}  // namespace

int Register(const char* login) {
    std::string name = login ? login : "";
    std::vector<FormField> fields = {
        {"login", name}, {"password", WebServiceConfig::share().accountPassword()}, {"name", name}};
    Json::Value reply;
    return NoteSignIn(name, SignInCode(CallScript("register.php", &fields, false, reply)));
}

int phpLogin(const char* login) {
    std::string name = login ? login : "";
    std::vector<FormField> fields = {{"login", name},
                                     {"password", WebServiceConfig::share().accountPassword()}};
    Json::Value reply;
    return NoteSignIn(name, SignInCode(CallScript("login.php", &fields, false, reply)));
}

bool phpLogout() {
    SignedInLogin().clear();
    http_res res;
    std::memset(&res, 0, sizeof(res));
    return post_URL(ScriptURL("logout.php").c_str(), nullptr, &res, true);
}

bool SignInAgain() {
    std::string login = SignedInLogin();
    return !login.empty() && phpLogin(login.c_str()) == kSignInOk;
}

void SetAvator(int32_t avatar) {
    std::vector<FormField> fields = {{"avator", std::to_string(avatar)}};
    Json::Value reply;
    (void)CallScript("avator_set.php", &fields, true, reply);
}

void SetValue(const char* text) {
    std::vector<FormField> fields = {{"value", text ? text : ""}};
    Json::Value reply;
    (void)CallScript("value_set.php", &fields, true, reply);
}

bool GetValue(char* out) {
    Json::Value reply;
    if (CallScript("value_get.php", nullptr, true, reply) != ReplyStatus::Ok) return false;
    // A null `out` turns the call into a check that the service accepts the request.
    if (out == nullptr) return true;
    const Json::Value userValue = reply.get("user_value", Json::Value());
    std::string value = TextMember(userValue, "value");
    // A 1500-byte text is cut to 1023 bytes, with the NUL at out[1023].
    size_t length = value.size() < 1023 ? value.size() : 1023;
    std::memcpy(out, value.data(), length);
    out[length] = '\0';
    return true;
}
