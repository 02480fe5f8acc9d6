#pragma once
// NginxProcess: Debian's nginx run by the benchmark as its own child, with its own prefix,
// pid file and logs in a directory the benchmark gives it (never the system's service), on
// a free loopback port, optionally pinned to some cores. Stopped when it goes.

#include <functional>
#include <string>

class NginxProcess {
public:
    explicit NginxProcess(std::string prefix, std::string cores = std::string());
    ~NginxProcess();
    NginxProcess(const NginxProcess&) = delete;
    NginxProcess& operator=(const NginxProcess&) = delete;

    // `config(port)` gives the whole nginx.conf for a listener on 127.0.0.1:port; tried on
    // a few random ports until nginx starts. False when it never did (or is not installed).
    bool Start(const std::function<std::string(int port)>& config);
    void Stop();
    int port() const { return port_; }

private:
    std::string Command(const std::string& extra) const;

    std::string prefix_, cores_;
    int port_ = 0;
    bool running_ = false;
};

// A whole nginx.conf serving the files under `root` on 127.0.0.1:port over plain HTTP.
std::string StaticFilesConfig(const std::string& prefix, const std::string& root, int port);
