#pragma once
// WebGameService: the scripts under /webgame/. It holds the store, the shared secrets and
// the limits, and gives every script the same request checks: the signed form, the session
// cookie, the rate limits and the JSON reply. The store is borrowed and must outlive the
// service; the service must outlive the HTTP server that dispatches to it.

#include <json/json.h>

#include <string>
#include <vector>

#include "server/GameStore.h"
#include "server/HttpExchange.h"
#include "server/RankCache.h"
#include "server/RateLimiter.h"
#include "server/RefusalLog.h"
#include "server/ScriptRouter.h"
#include "server/ServiceLimits.h"
#include "server/SignedForm.h"

class WebGameService {
public:
    WebGameService(GameStore& store, std::string signKey, std::string accountPassword,
                   ServiceLimits limits = ServiceLimits(), std::string instance = std::string());

    // Answers one request: the script registered for its method and path, 404 for an
    // unknown path, 405 for a method the path does not take.
    // Logs and counts it; a store failure (code 9) is answered HTTP 503.
    void Dispatch(const HttpRequest& req, HttpReply& res) const;
    // The client addresses (canonical) that may read /metrics; empty: this machine only.
    void AllowMetricsFrom(std::vector<std::string> addresses);
    // Whether answering `req` may write to the store, and so wait for its lock or for the
    // disk's sync, as its route declares; reads never wait for a writer.
    bool MayWait(const HttpRequest& req) const { return router_.Writes(req.method, req.path); }
    const ScriptRouter& router() const { return router_; }

    GameStore& store() { return store_; }
    const std::string& accountPassword() const { return accountPassword_; }
    const ServiceLimits& limits() const { return limits_; }
    RateLimiter& rates() { return rates_; }
    // Counts in windows of a day, for the daily caps.
    RateLimiter& dailyRates() { return dailyRates_; }
    // The store's bounds, from the limits.
    ChatBounds chatBounds() const;
    FriendRequestBounds friendRequestBounds() const;
    RankCache& rankCache() { return rankCache_; }
    RefusalLog& refusals() { return refusals_; }

    // Reads and verifies a signed POST body. On failure the refusal is already written to
    // `res` and false is returned.
    bool ReadForm(const HttpRequest& req, HttpReply& res, const std::vector<FieldRule>& rules,
                  SignedForm& form);
    // Finds the player of the request's session cookie. On failure answers "not signed in".
    bool Authenticate(const HttpRequest& req, HttpReply& res, Account& player);
    // Authenticate for a script that stores what the player sends, counting one write
    // against the account's rate (`limit` of `perMinute`: its writes, or its card batches);
    // past it answers "too many".
    bool AuthenticateWriter(const HttpRequest& req, HttpReply& res, Account& player);
    bool AuthenticateWriter(const HttpRequest& req, HttpReply& res, Account& player,
                            const char* limit, int perMinute);
    // Opens a session for `account` and sets its cookie (Secure when `req` came over TLS or
    // the limits say every client does); false (and a refusal) on failure.
    bool StartSession(const HttpRequest& req, const Account& account, HttpReply& res);
    // Whether cookies set in answer to `req` are marked Secure: it came over TLS, or the
    // limits say every client does.
    bool SecureCookies(const HttpRequest& req) const {
        return req.overTls || limits_.secureCookies;
    }
    // Ends the request's session (`account`'s), if any, and clears its cookie.
    void EndSession(const HttpRequest& req, const Account& account, HttpReply& res);
    // Logs a security event (a failed sign-in, a registration, a session begun or ended)
    // with the request's address and `login` (empty: none known); never a password.
    void LogSecurity(const HttpRequest& req, const char* event, const std::string& login);
    // Counts one event of `kind` for `key`; past `perMinute` answers "too many", logs the
    // refusal against the request's address and returns false.
    bool WithinRate(const HttpRequest& req, HttpReply& res, const char* kind,
                    const std::string& key, int perMinute);
    // Answers "too many" for `limit` and logs it.
    void RefuseByLimit(const HttpRequest& req, HttpReply& res, const char* limit);

    // Wraps a script function as a handler bound to this service.
    using Script = void (*)(WebGameService&, const HttpRequest&, HttpReply&);
    ScriptRouter::Handler Handler(Script script);

    static void Reply(HttpReply& res, const Json::Value& body);
    static void ReplyCode(HttpReply& res, int code);

private:
    void Ping(const HttpRequest& req, HttpReply& res);
    // Liveness: 200 from an event loop, the database untouched.
    void Live(const HttpRequest& req, HttpReply& res);
    // Readiness: 200 when the database takes a write (on SQLite: synced, the last sync
    // having worked) and holds the schema this binary knows; 503 otherwise.
    void Ready(const HttpRequest& req, HttpReply& res);
    // GET /metrics: the counters, to the addresses AllowMetricsFrom names.
    void Metrics(const HttpRequest& req, HttpReply& res);
    // The request's line in the log: instance, method, path, status, code, latency, client.
    void LogRequest(const HttpRequest& req, const HttpReply& res, int code, double latency) const;

    GameStore& store_;
    std::string signKey_;
    std::string accountPassword_;
    ServiceLimits limits_;
    std::string instance_;
    std::vector<std::string> metricsFrom_;
    ScriptRouter router_;
    RateLimiter rates_;
    RateLimiter dailyRates_{std::chrono::hours(24)};
    RankCache rankCache_;
    RefusalLog refusals_;
};
