#pragma once
// WebGameService: the scripts under /webgame/ on one HTTP server. It holds the store and the
// shared secrets and gives every script the same request checks: the signed form, the
// session cookie, and the JSON reply. The store is borrowed and must outlive the service.

#include <httplib.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "server/GameStore.h"
#include "server/SignedForm.h"

class WebGameService {
public:
    WebGameService(GameStore& store, std::string signKey, std::string accountPassword);

    // Registers every script, GET /webgame/ping, and the request size limits.
    void Install(httplib::Server& server);

    GameStore& store() { return store_; }
    const std::string& accountPassword() const { return accountPassword_; }

    // Reads and verifies a signed POST body. On failure the refusal is already written to
    // `res` and false is returned.
    bool ReadForm(const httplib::Request& req, httplib::Response& res,
                  const std::vector<FieldRule>& rules, SignedForm& form);
    // Finds the player of the request's session cookie. On failure answers "not signed in".
    bool Authenticate(const httplib::Request& req, httplib::Response& res, Account& player);
    // Opens a session for `account` and sets its cookie; false (and a refusal) on failure.
    bool StartSession(const Account& account, httplib::Response& res);
    // Ends the request's session, if any, and clears its cookie.
    void EndSession(const httplib::Request& req, httplib::Response& res);

    // Wraps a script function as a handler bound to this service.
    using Script = void (*)(WebGameService&, const httplib::Request&, httplib::Response&);
    httplib::Server::Handler Handler(Script script);

    static void Reply(httplib::Response& res, const Json::Value& body);
    static void ReplyCode(httplib::Response& res, int code);

private:
    GameStore& store_;
    std::string signKey_;
    std::string accountPassword_;
};
