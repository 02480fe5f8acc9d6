#pragma once
// BenchServer: one tesvo-server run by the benchmark on a free loopback port, optionally
// pinned to some cores (taskset) and trusting 127.0.0.1 as its proxy, so that the benchmark
// can speak for many player addresses through the X-Real-IP header. Stopped when it goes.

#include <sys/types.h>

#include <string>

// The largest waiting_friend_requests_per_player the settings take.
const int kLargestFriendRequestCap = 100000;

class BenchServer {
public:
    // `cores` is a taskset CPU list ("5,6"), or empty for no pinning.
    BenchServer(std::string database, std::string cores = std::string());
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    // Starts and waits for the "listening on" line; false when the server did not come up.
    bool Start();
    void Stop();

    int port() const { return port_; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    std::string database_, cores_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// Writes the shipped settings with what the loads need to `path` and has every BenchServer
// started afterwards use them: the mixed load's and the score flood's players store thousands
// of times a minute, so the per-account write rate is raised (the loads measure the work, not
// its refusals), and waiting friend requests are capped at the largest count the service
// allows (100,000; 100 by default). False when the file could not be written.
bool UseBenchSettings(const std::string& path);

// Starts a server on `database` (making its schema) and registers the benchmark's own player,
// "bench"; true when the service took it.
bool RegisterBenchPlayer(const std::string& database);

// True when this tesvo-server build takes --trusted-proxy (and so honours X-Real-IP).
bool ServerTrustsProxies();
