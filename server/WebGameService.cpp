#include "server/WebGameService.h"

#include <ctime>

#include "server/AccountScripts.h"
#include "server/ChatScripts.h"
#include "server/FriendScripts.h"
#include "server/JsonReply.h"
#include "server/RankScripts.h"
#include "server/ReplyCode.h"
#include "server/SessionCookie.h"

namespace {

// The game's bodies never exceed 1023 bytes; anything much larger is not ours.
const size_t kMaxBodyBytes = 4096;

}  // namespace

WebGameService::WebGameService(GameStore& store, std::string signKey, std::string accountPassword)
    : store_(store), signKey_(std::move(signKey)), accountPassword_(std::move(accountPassword)) {}

void WebGameService::Install(httplib::Server& server) {
    // The library was built with Nagle on; header and body go out as two writes, and a
    // delayed ACK would hold the second one back by about 40 ms.
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(kMaxBodyBytes);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.Get("/webgame/ping", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    InstallAccountScripts(server, *this);
    InstallFriendScripts(server, *this);
    InstallChatScripts(server, *this);
    InstallRankScripts(server, *this);
}

bool WebGameService::ReadForm(const httplib::Request& req, httplib::Response& res,
                              const std::vector<FieldRule>& rules, SignedForm& form) {
    switch (form.Parse(req.body, rules, signKey_)) {
        case SignedForm::Result::Ok:
            return true;
        case SignedForm::Result::TooLong:
            ReplyCode(res, kReplyInvalidValue);
            return false;
        default:
            ReplyCode(res, kReplyBadRequest);
            return false;
    }
}

bool WebGameService::Authenticate(const httplib::Request& req, httplib::Response& res,
                                  Account& player) {
    std::string token = SessionTokenFromCookieHeader(req.get_header_value("Cookie"));
    if (!token.empty()) {
        StoreStatus status = store_.SessionAccount(SessionDigest(token),
                                                   static_cast<int64_t>(time(nullptr)), player);
        if (status == StoreStatus::Ok) return true;
        if (status == StoreStatus::Failed) {
            ReplyCode(res, kReplyStoreFailed);
            return false;
        }
    }
    ReplyCode(res, kReplyNotSignedIn);
    return false;
}

bool WebGameService::StartSession(const Account& account, httplib::Response& res) {
    std::string token = NewSessionToken();
    int64_t expires = static_cast<int64_t>(time(nullptr)) + kSessionLifetimeSeconds;
    if (token.empty() ||
        store_.CreateSession(SessionDigest(token), account.id, expires) != StoreStatus::Ok) {
        ReplyCode(res, kReplyStoreFailed);
        return false;
    }
    res.set_header("Set-Cookie", SessionSetCookie(token));
    return true;
}

void WebGameService::EndSession(const httplib::Request& req, httplib::Response& res) {
    std::string token = SessionTokenFromCookieHeader(req.get_header_value("Cookie"));
    // Signing out clears the cookie whether or not the session was still stored.
    if (!token.empty()) (void)store_.DeleteSession(SessionDigest(token));
    res.set_header("Set-Cookie", SessionClearCookie());
}

httplib::Server::Handler WebGameService::Handler(Script script) {
    return [this, script](const httplib::Request& req, httplib::Response& res) {
        script(*this, req, res);
    };
}

void WebGameService::Reply(httplib::Response& res, const Json::Value& body) {
    res.set_content(WriteJson(body), "application/json");
}

void WebGameService::ReplyCode(httplib::Response& res, int code) {
    Json::Value body(Json::objectValue);
    body["code"] = code;
    Reply(res, body);
}
