#pragma once
// HaproxyProcess: Debian's HAProxy run by the benchmark as its own child as the deployment's
// front (deploy/haproxy.cfg.template: TLS, the pool and its checks), with its pid file, admin
// socket and log in a directory the benchmark gives it, on a free loopback port, optionally
// pinned to some cores. Stopped when it goes.

#include <sys/types.h>

#include <string>

class HaproxyProcess {
public:
    HaproxyProcess(std::string prefix, std::string cores = std::string());
    ~HaproxyProcess();
    HaproxyProcess(const HaproxyProcess&) = delete;
    HaproxyProcess& operator=(const HaproxyProcess&) = delete;

    // Renders the front over `upstreams` ("host:port host:port ...") with `threads` threads
    // and `pem` (certificate and key) and starts it on a few random ports until one works;
    // false when it never did, or when not every upstream came up in the pool within 10 s.
    bool Start(const std::string& upstreams, int threads, int upstreamCount,
               const std::string& pem);
    void Stop();
    int port() const { return port_; }
    pid_t pid() const { return pid_; }

private:
    std::string prefix_, cores_;
    pid_t pid_ = -1;
    int port_ = 0;
};
