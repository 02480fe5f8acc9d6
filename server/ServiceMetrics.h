#pragma once
// ServiceMetrics: the service's counters in the text format Prometheus scrapes (version
// 0.0.4): requests by script and HTTP status, a latency histogram per script, replies by
// code, store errors, refusals by limit, the connections open, the database connections lent
// and awaited, and how long the disk takes to sync the log of a group of commits. One set serves
// the whole process (Shared()), so that the stores and the HTTP layer count into it too. Every
// label value comes from a closed set (the scripts the router knows, "other" for the rest; the
// limits' names; status and reply codes), so no client can make new series. Safe to use from
// several threads.

#include <array>
#include <atomic>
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
    // The database connections lent out and the requests waiting for one change by these
    // steps (PostgreSQL: the pool's connections; SQLite: its one writer).
    void AdjustPool(int inUse, int waiting);
    // One sync of the store's log to disk (SQLite's write-ahead log; PostgreSQL syncs its own
    // inside each commit, which the request latency holds).
    void CountSync(double seconds);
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
    static void Observe(Latency& latency, double seconds);
    // The bucket, sum and count lines of one histogram.
    static void Histogram(std::string& out, const std::string& name, const std::string& labels,
                          const Latency& latency);

    std::map<std::string, Latency> latency_;  // by script
    Latency syncs_;
    std::map<int, uint64_t> replyCodes_;
    std::map<std::string, uint64_t> refusals_;
    uint64_t storeErrors_ = 0;
    std::function<size_t()> connectionsOpen_;
    std::atomic<int64_t> poolInUse_{0};
    std::atomic<int64_t> poolWaiting_{0};
};
