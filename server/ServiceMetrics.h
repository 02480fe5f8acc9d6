#pragma once
// ServiceMetrics: the service's counters in the text format Prometheus scrapes (version
// 0.0.4): requests by script and HTTP status, a latency histogram per script, replies by
// code, store errors, refusals by limit, and the connections open. One set serves the whole
// process (Shared()), so that the stores and the HTTP layer count into it too. Every label
// value comes from a closed set (the scripts the router knows, "other" for the rest; the
// limits' names; status and reply codes), so no client can make new series. Safe to use from
// several threads.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class ServiceMetrics {
public:
    static ServiceMetrics& Shared();

    // One answered request: `script` is the router's path, or "other" for one it does not
    // know; `code` the reply's code, -1 for none.
    void CountRequest(const std::string& script, int status, int code, double seconds);
    void CountStoreError();
    void CountRefusal(const char* limit);
    // Read at each scrape: how many connections are open now.
    void SetConnectionsOpen(std::function<size_t()> connectionsOpen);

    // The exposition text of every metric.
    std::string Exposition();

    // Upper bounds of the latency buckets, in seconds (the last, +Inf, is implied).
    static constexpr std::array<double, 14> kBuckets = {
        0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};

private:
    struct Latency {
        std::array<uint64_t, kBuckets.size() + 1> buckets{};  // not cumulative; +Inf last
        uint64_t count = 0;
        double sum = 0;
    };

    std::mutex mutex_;
    std::map<std::pair<std::string, int>, uint64_t> requests_;  // (script, status)
    std::map<std::string, Latency> latency_;                    // by script
    std::map<int, uint64_t> replyCodes_;
    std::map<std::string, uint64_t> refusals_;
    uint64_t storeErrors_ = 0;
    std::function<size_t()> connectionsOpen_;
};
