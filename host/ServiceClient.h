#pragma once
// The desktop host's own small client of the game web service: one more player, as if on
// another phone, with its sign-in cookie kept in memory. The autoplayer's visit uses it for
// the second player who asks the first to be friends. Requests are signed with the codec
// the game and the service share; every call blocks until its reply (time-outs 10 s / 30 s).

#include <string>
#include <vector>

#include "signing/RequestSigning.h"

namespace host {

class ServiceClient {
public:
    // baseUrl like "http://127.0.0.1:8081" (no trailing '/'); the signing key and the
    // account password are the game's (its settings). An https:// service's certificate is
    // checked against `caFile` when given, else against the system's store, as the game does.
    ServiceClient(std::string baseUrl, std::string signKey, std::string accountPassword,
                  const std::string& caFile = "");
    ~ServiceClient();
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    // Signs in as `login`, registering the account first when the service refuses it.
    [[nodiscard]] bool signIn(const std::string& login);
    // Asks the player `login` to be friends (needs a sign-in).
    [[nodiscard]] bool addFriend(const std::string& login);
    // Signs out; the client forgets its cookie.
    void signOut();

private:
    // POSTs the signed fields to the script; the reply's "code", or -1 when there was no
    // reply or it could not be read.
    int call(const std::string& script, const std::vector<FormField>& fields);
    // GETs the script; true when the transfer completed.
    bool get(const std::string& script);

    std::string baseUrl_;
    std::string signKey_;
    std::string accountPassword_;
    void* curl_;  // CURL*, reused so that its in-memory cookies carry the sign-in
};

}  // namespace host
