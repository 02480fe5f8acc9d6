/*
 * Signs in each player over HTTP and then posts review batches as that player, timing each
 * request. The constructor leaves one curl handle and one session cookie for each login, in the
 * order of the logins, and Time picks among them by batch number. Login and batches both go
 * through Post, which sets its options anew on the reused handle.
 */
#include "bench/cards_batch/ServiceBatches.h"

#include <chrono>

#include "bench/cards_batch/BatchPlan.h"
#include "server/CardBatch.h"
#include "signing/RequestSigning.h"
#include "tests/server/ServerProcess.h"

namespace {

// libcurl may deliver a reply in several pieces, so each is appended. Returning fewer bytes than
// were given would abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// libcurl calls this once for each header line. "Set-Cookie: sid=1; path=/" leaves "sid=1" in the
// target; a later cookie line replaces an earlier one.
size_t CollectCookie(char* data, size_t size, size_t count, void* target) {
    std::string line(data, size * count);
    const std::string prefix = "Set-Cookie: ";
    if (line.compare(0, prefix.size(), prefix) == 0) {
        std::string pair = line.substr(prefix.size());
        *static_cast<std::string*>(target) = pair.substr(0, pair.find(';'));
    }
    return size * count;
}

}  // namespace

ServiceBatches::ServiceBatches(int port, const std::vector<std::string>& logins, int cardsEach)
    : base_("http://127.0.0.1:" + std::to_string(port) + "/webgame/"), cardsEach_(cardsEach) {
    // A name with nothing after the colon makes libcurl leave that header out.
    headers_ = curl_slist_append(nullptr, "Expect:");
    for (const std::string& login : logins) {
        Player player;
        player.handle = curl_easy_init();
        std::string reply;
        std::string body =
            SignedBody({{"login", login}, {"password", TestAccountPassword()}}, TestSignKey());
        std::string cookie;
        // Any other outcome leaves the cookie empty, which Time later counts as a failure.
        if (Post(player, "login.php", body, reply, &cookie) == 200 &&
            reply.find("\"code\":0") != std::string::npos) {
            player.cookie = cookie;
        }
        // Added even when the login failed, so that positions still match the logins. Copying a
        // Player copies only the handle pointer; the destructor frees it once.
        players_.push_back(player);
    }
}

ServiceBatches::~ServiceBatches() {
    // The handles still refer to the header list, so they go before it.
    for (Player& player : players_) curl_easy_cleanup(player.handle);
    curl_slist_free_all(headers_);
}

long ServiceBatches::Post(Player& player, const std::string& script, const std::string& body,
                          std::string& reply, std::string* setCookie) {
    CURL* curl = player.handle;
    if (curl == nullptr) return 0;
    std::string url = base_ + script;
    // Collect appends, so an earlier reply has to be cleared first.
    reply.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // libcurl keeps only the pointer; `body` must stay alive until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers_);
    // Null turns the cookie off, as for the login request.
    curl_easy_setopt(curl, CURLOPT_COOKIE, player.cookie.empty() ? nullptr : player.cookie.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, setCookie ? CollectCookie : nullptr);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, setCookie);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    if (curl_easy_perform(curl) != CURLE_OK) return 0;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

Latencies ServiceBatches::Time(int first, int batches) {
    int count = static_cast<int>(players_.size());
    Latencies result;
    std::string reply;
    for (int batch = first; batch < first + batches; ++batch) {
        Player& player = players_[static_cast<size_t>(batch % count)];
        std::string lines;
        for (const StoredCard& card : ReviewBatch(batch, count, cardsEach_)) {
            lines += CardLine(card);
        }
        std::string body = SignedBody({{"cards", lines}}, TestSignKey());
        // The cards are already built and signed here, so only the exchange with the server is
        // timed.
        auto began = std::chrono::steady_clock::now();
        long status = Post(player, "cards_set.php", body, reply);
        auto ended = std::chrono::steady_clock::now();
        // The server has to report 200 stored cards, the value of kBatchCards, so the two must
        // change together.
        bool stored = !player.cookie.empty() && status == 200 &&
                      reply.find("\"stored\":\"200\"") != std::string::npos;
        if (!stored) {
            ++result.failed;
            continue;
        }
        result.ms.push_back(std::chrono::duration<double, std::milli>(ended - began).count());
    }
    return result;
}
