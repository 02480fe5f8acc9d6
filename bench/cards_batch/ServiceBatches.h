#pragma once
// ServiceBatches: review batches sent to a running tesvo-server as the game sends them:
// cards_set.php through libcurl (as the game's client does: no Nagle delay, the body sent
// without waiting for "100 Continue"), signed, with the player's session cookie, one at a
// time over a kept-alive connection for each player; each one timed from sending to its
// acknowledged reply.

#include <curl/curl.h>

#include <string>
#include <vector>

#include "bench/cards_batch/Latencies.h"

class ServiceBatches {
public:
    // Signs in once as each of `logins` on 127.0.0.1:`port`.
    ServiceBatches(int port, const std::vector<std::string>& logins, int cardsEach);
    ~ServiceBatches();
    ServiceBatches(const ServiceBatches&) = delete;
    ServiceBatches& operator=(const ServiceBatches&) = delete;

    // Stores batches first ... first + batches - 1 of BatchPlan (batch i by login i % logins).
    // A batch that is not acknowledged whole, or whose player is not signed in, fails.
    Latencies Time(int first, int batches);

private:
    struct Player {
        CURL* handle = nullptr;  // its connection stays open between batches
        std::string cookie;
    };
    // POSTs `body` to `script` on the player's handle; the HTTP status, or 0 without a reply.
    long Post(Player& player, const std::string& script, const std::string& body,
              std::string& reply, std::string* setCookie = nullptr);

    std::string base_;
    std::vector<Player> players_;
    int cardsEach_;
    curl_slist* headers_ = nullptr;
};
