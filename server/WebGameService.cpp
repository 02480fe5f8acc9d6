#include "server/WebGameService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "server/AccountScripts.h"
#include "server/BookScripts.h"
#include "server/CardScripts.h"
#include "server/ChatScripts.h"
#include "server/ClientAddress.h"
#include "server/FriendScripts.h"
#include "server/JsonReply.h"
#include "server/RankScripts.h"
#include "server/ReplyCode.h"
#include "server/SchemaVersion.h"
#include "server/ServiceLog.h"
#include "server/ServiceMetrics.h"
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
    router_.Get("/webgame/live", StoreUse::Reads,
                [this](const HttpRequest& req, HttpReply& res) { Live(req, res); });
    // Readiness makes a write of its own.
    router_.Get("/webgame/ready", StoreUse::Writes,
                [this](const HttpRequest& req, HttpReply& res) { Ready(req, res); });
    router_.Get("/metrics", StoreUse::Reads,
                [this](const HttpRequest& req, HttpReply& res) { Metrics(req, res); });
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
    if (handler) {
        (*handler)(req, res);
    } else {
        res.status = pathKnown ? 405 : 404;
        res.set_content(pathKnown ? "method not allowed" : "not found", "text/plain");
    }
    int code = res.replyCode;
    // A cached reply (the ranking) carries its code first: the writer sorts the members.
    static const std::string kCodeLead = "{\"code\":";
    if (code < 0 && res.sharedBody &&
        res.sharedBody->compare(0, kCodeLead.size(), kCodeLead) == 0) {
        code = std::atoi(res.sharedBody->c_str() + kCodeLead.size());
    }
    // The game reads only the body; the front and its alerts count a failed database by the
    // status.
    if (code == kReplyStoreFailed) res.status = 503;
    const double latency =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - req.received).count();
    ServiceMetrics::Shared().CountRequest(handler || pathKnown ? req.path : std::string("other"),
                                          res.status, code, latency);
    LogRequest(req, res, code, latency);
}

void WebGameService::AllowMetricsFrom(std::vector<std::string> addresses) {
    metricsFrom_ = std::move(addresses);
}

void WebGameService::Metrics(const HttpRequest& req, HttpReply& res) {
    bool allowed = metricsFrom_.empty() ? IsLoopbackAddress(req.clientAddress)
                                        : std::find(metricsFrom_.begin(), metricsFrom_.end(),
                                                    req.clientAddress) != metricsFrom_.end();
    if (!allowed) {
        res.status = 403;
        return res.set_content("forbidden", "text/plain");
    }
    res.set_content(ServiceMetrics::Shared().Exposition(), "text/plain; version=0.0.4");
}

void WebGameService::LogRequest(const HttpRequest& req, const HttpReply& res, int code,
                                double latency) const {
    LogLine line(LogLevel::Info, "request");
    line.Text("instance", instance_)
        .Text("method", req.method)
        .Text("path", req.path)
        .Number("status", res.status);
    if (code < 0) {
        line.Null("code");
    } else {
        line.Number("code", code);
    }
    line.Milliseconds("latency_ms", latency).Text("client", req.clientAddress);
    ServiceLog::Shared().Write(line);
}

void WebGameService::LogSecurity(const HttpRequest& req, const char* event,
                                 const std::string& login) {
    Json::Value fields(Json::objectValue);
    fields["instance"] = instance_;
    fields["client"] = req.clientAddress;
    if (!login.empty()) fields["login"] = login;
    ServiceLog::Shared().Write(LogLevel::Warning, event, fields);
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

void WebGameService::Live(const HttpRequest& req, HttpReply& res) {
    // Answered by an event loop without the database: the process and its loops run.
    Json::Value body(Json::objectValue);
    if (req.fromOperator) body["instance"] = instance_;
    body["live"] = true;
    Reply(res, body);
}

void WebGameService::Ready(const HttpRequest& req, HttpReply& res) {
    const bool writes = store_.CheckWrite() == StoreStatus::Ok;
    int64_t version = 0;
    const bool versionRead = store_.SchemaVersion(version) == StoreStatus::Ok;
    const bool ready = writes && versionRead && version == kSchemaVersion;
    Json::Value body(Json::objectValue);
    if (req.fromOperator) {
        body["instance"] = instance_;
        body["writes"] = writes;
        body["schema"] = versionRead ? Json::Value(Json::Int64(version)) : Json::Value();
        body["schema_known"] = kSchemaVersion;
    }
    body["ready"] = ready;
    res.status = ready ? 200 : 503;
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
        case SignedForm::Result::BadSign:
            LogSecurity(req, "bad_signature", std::string());
            ReplyCode(res, kReplyBadRequest);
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

bool WebGameService::AuthenticateWriter(const HttpRequest& req, HttpReply& res, Account& player) {
    return AuthenticateWriter(req, res, player, "writes_per_account",
                              limits_.writesPerAccountPerMinute);
}

bool WebGameService::AuthenticateWriter(const HttpRequest& req, HttpReply& res, Account& player,
                                        const char* limit, int perMinute) {
    // Counted by account, so that many sessions or addresses of one bot share one rate.
    return Authenticate(req, res, player) &&
           WithinRate(req, res, limit, std::to_string(player.id), perMinute);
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
    res.set_header("Set-Cookie", SessionSetCookie(token, SecureCookies(req)));
    LogSecurity(req, "session_start", account.login);
    return true;
}

void WebGameService::EndSession(const HttpRequest& req, const Account& account, HttpReply& res) {
    LogSecurity(req, "session_end", account.login);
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
    res.replyCode = body["code"].isInt() ? body["code"].asInt() : -1;
}

void WebGameService::ReplyCode(HttpReply& res, int code) {
    Json::Value body(Json::objectValue);
    body["code"] = code;
    Reply(res, body);
}
