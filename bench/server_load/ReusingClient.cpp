/*
 * Measures GET calls from several threads, each standing for one game with its own libcurl share.
 * Every call uses a new easy handle, so whatever is reused between calls must live in that share,
 * and `reuse` decides what goes into it. All threads run to one common deadline and add to two
 * atomic counters, which are read after the join.
 */
#include "bench/server_load/ReusingClient.h"

#include <curl/curl.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

size_t Discard(char*, size_t size, size_t count, void*) {
    // Reporting fewer bytes than were given would make libcurl abort the transfer.
    return size * count;
}

// One game's share: libcurl asks for a lock per kind of shared data.
struct GameShare {
    CURLSH* share = curl_share_init();
    // Indexed by curl_lock_data. The destructor's body runs before the members are destroyed, so
    // these mutexes still exist when curl_share_cleanup calls Lock and Unlock.
    std::mutex locks[CURL_LOCK_DATA_LAST];
    ~GameShare() { curl_share_cleanup(share); }
};

void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    // The access kind is ignored, so shared access locks exclusively as well.
    static_cast<GameShare*>(user)->locks[data].lock();
}

void Unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<GameShare*>(user)->locks[data].unlock();
}

}  // namespace

ReusingClientResult RunReusingClient(const std::string& url, const std::string& caFile,
                                     const std::string& cookie, int games, double seconds,
                                     ClientReuse reuse, int firstCore, int lastCore) {
    // Called before any thread starts, and matched by the cleanup after the join, because global
    // setup is not thread-safe in every libcurl.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::atomic<long> calls{0}, failed{0};
    auto begun = std::chrono::steady_clock::now();
    auto end = begun + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int g = 0; g < games; ++g) {
        threads.emplace_back([&] {
            if (firstCore >= 0) {
                cpu_set_t cores;
                CPU_ZERO(&cores);
                // Both ends are included: 2 and 3 pin the thread to two cores.
                for (int c = firstCore; c <= lastCore; ++c) CPU_SET(c, &cores);
                pthread_setaffinity_np(pthread_self(), sizeof cores, &cores);
            }
            GameShare game;
            curl_share_setopt(game.share, CURLSHOPT_LOCKFUNC, Lock);
            curl_share_setopt(game.share, CURLSHOPT_UNLOCKFUNC, Unlock);
            curl_share_setopt(game.share, CURLSHOPT_USERDATA, &game);
            if (reuse != ClientReuse::Nothing) {
                curl_share_setopt(game.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
            }
            if (reuse == ClientReuse::ConnectionsAndSessions) {
                // Connections kept in the share survive curl_easy_cleanup. Otherwise they close
                // with their handle, and the next call connects again, able to resume TLS only if
                // sessions are shared.
                curl_share_setopt(game.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
            }
            // Checked only between calls, so the last one may overrun the deadline by up to its 5
            // s timeout; the reported seconds include that.
            while (std::chrono::steady_clock::now() < end) {
                CURL* call = curl_easy_init();
                curl_easy_setopt(call, CURLOPT_URL, url.c_str());
                curl_easy_setopt(call, CURLOPT_CAINFO, caFile.c_str());
                curl_easy_setopt(call, CURLOPT_COOKIE, cookie.c_str());
                curl_easy_setopt(call, CURLOPT_WRITEFUNCTION, Discard);
                // Keeps libcurl from using signals for timeouts, which does not suit several
                // threads.
                curl_easy_setopt(call, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(call, CURLOPT_TIMEOUT_MS, 5000L);
                curl_easy_setopt(call, CURLOPT_SHARE, game.share);
                long status = 0;
                bool ok = curl_easy_perform(call) == CURLE_OK &&
                          curl_easy_getinfo(call, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                          status == 200;
                curl_easy_cleanup(call);
                ++calls;
                if (!ok) ++failed;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    curl_global_cleanup();
    ReusingClientResult result;
    result.calls = calls;
    result.failed = failed;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    return result;
}
