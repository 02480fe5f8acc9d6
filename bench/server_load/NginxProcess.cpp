/*
 * Runs nginx through the shell: Start writes a config for a random port and lets nginx's exit
 * status say whether it came up, and Stop asks the same prefix to stop. Both go through Command,
 * so they name the same config and thus the same pid file. running_ guards both, making a second
 * Stop do nothing.
 */
#include "bench/server_load/NginxProcess.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

NginxProcess::NginxProcess(std::string prefix, std::string cores)
    : prefix_(std::move(prefix)), cores_(std::move(cores)) {}

NginxProcess::~NginxProcess() {
    Stop();
}

std::string NginxProcess::Command(const std::string& extra) const {
    std::string pin = cores_.empty() ? std::string() : "taskset -c " + cores_ + " ";
    return pin + "nginx -p '" + prefix_ + "' -c '" + prefix_ + "/nginx.conf' -e '" + prefix_ +
           "/error.log' " + extra + " 2>>'" + prefix_ + "/start.log'";
}

// A zero exit status counts as started, so the config must let nginx go to the background; in the
// foreground, std::system would not return. An empty text from `config` ends the attempts at once,
// while a failed start draws another port from 20000 to 59999.
bool NginxProcess::Start(const std::function<std::string(int)>& config) {
    std::mt19937 random(static_cast<unsigned>(getpid()));
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        int port = 20000 + static_cast<int>(random() % 40000);
        std::string text = config(port);
        if (text.empty()) return false;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // nginx reads it.
        std::ofstream(prefix_ + "/nginx.conf") << text;
        if (std::system(Command("").c_str()) == 0) {
            running_ = true;
            port_ = port;
        }
    }
    return running_;
}

void NginxProcess::Stop() {
    if (!running_) return;
    if (std::system(Command("-s stop").c_str()) != 0) std::fprintf(stderr, "nginx did not stop\n");
    // nginx -s stop returns before the master has gone; wait for its pid file to go.
    for (int i = 0; i < 100 && access((prefix_ + "/nginx.pid").c_str(), F_OK) == 0; ++i) {
        usleep(20000);
    }
    running_ = false;
}

std::string StaticFilesConfig(const std::string& prefix, const std::string& root, int port) {
    // Started as root, nginx would otherwise run its workers as an unprivileged user, who may not
    // be able to read `root`.
    std::string user = getuid() == 0 ? "user root;\n" : "";
    return user + "worker_processes auto;\npid " + prefix + "/nginx.pid;\nerror_log " + prefix +
           "/error.log warn;\nworker_rlimit_nofile 65536;\n"
           "events { worker_connections 16384; }\n"
           "http {\n  access_log off;\n  keepalive_requests 1000000;\n"
           "  client_body_temp_path " +
           prefix + "/body;\n  proxy_temp_path " + prefix + "/proxy;\n  fastcgi_temp_path " +
           prefix + "/fastcgi;\n  uwsgi_temp_path " + prefix + "/uwsgi;\n  scgi_temp_path " +
           prefix + "/scgi;\n  default_type application/json;\n  server {\n    listen 127.0.0.1:" +
           std::to_string(port) + ";\n    root " + root + ";\n  }\n}\n";
}
