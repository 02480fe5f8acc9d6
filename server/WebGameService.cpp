#include "server/WebGameService.h"

#include <ctime>

#include "server/AccountScripts.h"
#include "server/BookScripts.h"
#include "server/CardScripts.h"
#include "server/ChatScripts.h"
#include "server/FriendScripts.h"
#include "server/JsonReply.h"
#include "server/RankScripts.h"
#include "server/ReplyCode.h"
#include "server/SessionCookie.h"

WebGameService::WebGameService(GameStore& store, std::string signKey, std::string accountPassword,
                               ServiceLimits limits, std::string instance)
    : store_(store),
      signKey_(std::move(signKey)),
      accountPassword_(std::move(accountPassword)),
      limits_(limits),
      instance_(std::move(instance)) {
    // Health checks of a proxy: cheap, unauthenticated and never rate limited.
    router_.Get("/webgame/ping", StoreUse::Reads,
                [this](const HttpRequest& req, HttpReply& res) { Ping(req, res); });
    InstallAccountScripts(router_, *this);
    InstallFriendScripts(router_, *this);
    InstallChatScripts(router_, *this);
    InstallRankScripts(router_, *this);
    InstallBookScripts(router_, *this);
    InstallCardScripts(router_, *this);
}

void WebGameService::Dispatch(const HttpRequest& req, HttpReply& res) const {
    bool pathKnown = false;
    const ScriptRouter::Handler* handler = router_.Find(req.method, req.path, pathKnown);
    if (handler) return (*handler)(req, res);
    res.status = pathKnown ? 405 : 404;
    res.set_content(pathKnown ? "method not allowed" : "not found", "text/plain");
}

void WebGameService::Ping(const HttpRequest& req, HttpReply& res) {
    bool answers = store_.Ping() == StoreStatus::Ok;
    Json::Value body(Json::objectValue);
    // Anyone else learns only up or down, not which instance answered.
    if (req.fromOperator) body["instance"] = instance_;
    body["database"] = answers;
    res.status = answers ? 200 : 503;
    Reply(res, body);
}

bool WebGameService::ReadForm(const HttpRequest& req, HttpReply& res,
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

bool WebGameService::Authenticate(const HttpRequest& req, HttpReply& res, Account& player) {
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

bool WebGameService::StartSession(const HttpRequest& req, const Account& account, HttpReply& res) {
    std::string token = NewSessionToken();
    int64_t now = static_cast<int64_t>(time(nullptr));
    if (token.empty() ||
        store_.CreateSession(SessionDigest(token), account.id, now + kSessionLifetimeSeconds,
                             limits_.sessionsPerAccount) != StoreStatus::Ok) {
        ReplyCode(res, kReplyStoreFailed);
        return false;
    }
    res.set_header("Set-Cookie", SessionSetCookie(token, req.overTls || limits_.secureCookies));
    return true;
}

void WebGameService::EndSession(const HttpRequest& req, HttpReply& res) {
    std::string token = SessionTokenFromCookieHeader(req.get_header_value("Cookie"));
    // Signing out clears the cookie whether or not the session was still stored.
    if (!token.empty()) (void)store_.DeleteSession(SessionDigest(token));
    res.set_header("Set-Cookie", SessionClearCookie());
}

bool WebGameService::WithinRate(const HttpRequest& req, HttpReply& res, const char* kind,
                                const std::string& key, int perMinute) {
    if (rates_.Allow(std::string(kind) + '\n' + key, perMinute)) return true;
    RefuseByLimit(req, res, kind);
    return false;
}

void WebGameService::RefuseByLimit(const HttpRequest& req, HttpReply& res, const char* limit) {
    refusals_.Note(req.clientAddress, limit);
    res.status = 429;
    ReplyCode(res, kReplyTooMany);
}

ChatBounds WebGameService::chatBounds() const {
    ChatBounds bounds;
    bounds.friendsOnly = limits_.chatToFriendsOnly;
    bounds.waitingPerPlayer = limits_.waitingMessagesPerPlayer;
    bounds.lifetimeSeconds = int64_t{limits_.messageLifetimeDays} * 86400;
    return bounds;
}

FriendRequestBounds WebGameService::friendRequestBounds() const {
    FriendRequestBounds bounds;
    bounds.pendingPerRequester = limits_.pendingFriendRequestsPerPlayer;
    bounds.waitingPerPlayer = limits_.waitingFriendRequestsPerPlayer;
    bounds.refusedWaitSeconds = int64_t{limits_.refusedFriendRequestWaitHours} * 3600;
    return bounds;
}

ScriptRouter::Handler WebGameService::Handler(Script script) {
    return [this, script](const HttpRequest& req, HttpReply& res) {
        (void)store_.TakeUnsyncedWrite();  // a note left by an earlier request of this thread
        script(*this, req, res);
        // A write the disk failed to sync may be gone after a power cut: not acknowledged.
        if (store_.TakeUnsyncedWrite()) {
            res = HttpReply();
            ReplyCode(res, kReplyStoreFailed);
        }
    };
}

void WebGameService::Reply(HttpReply& res, const Json::Value& body) {
    res.set_content(WriteJson(body), "application/json");
}

void WebGameService::ReplyCode(HttpReply& res, int code) {
    Json::Value body(Json::objectValue);
    body["code"] = code;
    Reply(res, body);
}
