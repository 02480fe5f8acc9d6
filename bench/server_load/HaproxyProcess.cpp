/*
 * Runs HAProxy through shell commands: Start has a script render the config, launches the process
 * in the background and polls the admin socket until it answers, then waits for the pool to fill.
 * pid_ is set only once an attempt answers, and a negative pid_ is what Stop and the retry loop
 * read as "not running". Stop therefore works after a Start that failed on the pool count, where
 * the process is still up.
 */
#include "bench/server_load/HaproxyProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
    return out;
}

}  // namespace

HaproxyProcess::HaproxyProcess(std::string prefix, std::string cores)
    : prefix_(std::move(prefix)), cores_(std::move(cores)) {}

HaproxyProcess::~HaproxyProcess() {
    Stop();
}

bool HaproxyProcess::Start(const std::string& upstreams, int threads, int upstreamCount,
                           const std::string& pem) {
    // Multiplied so that the seed differs from the plain pid NginxProcess uses; with equal seeds
    // both would try the same ports in the same order.
    std::mt19937 random(static_cast<unsigned>(getpid()) * 7919u);
    const std::string config = prefix_ + "/haproxy.cfg", socket = prefix_ + "/admin.sock";
    for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
        int port = 20000 + static_cast<int>(random() % 40000);
        std::string render = "HAPROXY_THREADS=" + std::to_string(threads);
        render += " '" TESVO_SOURCE_DIR "/deploy/render_haproxy_cfg.sh' '";
        render += prefix_;
        render += "' 127.0.0.1:" + std::to_string(port);
        render += " '" + pem + "' ";
        // Unquoted, so the shell splits "a:1 b:2" into one argument per upstream.
        render += upstreams;
        render += " > '" + config + "'";
        if (std::system(render.c_str()) != 0) return false;
        std::string pin = cores_.empty() ? std::string() : "taskset -c " + cores_ + " ";
        std::string start = pin + "haproxy -W -db -f '";
        start += config;
        // The redirections matter: a background process still holding the pipe would keep Output
        // reading until it exits.
        start += "' >>'" + prefix_ + "/haproxy.log' 2>&1 & echo $!";
        // A socket file left by an earlier run would pass the access check below.
        unlink(socket.c_str());
        pid_t pid = std::atoi(Output(start).c_str());
        // Up once its admin socket answers; a port already taken makes it exit instead.
        std::string ask =
            "'" TESVO_SOURCE_DIR "/deploy/front_pool.sh' '" + socket + "' state 2>/dev/null";
        bool answers = false;
        for (int i = 0; i < 50 && pid > 0 && kill(pid, 0) == 0 && !answers; ++i) {
            usleep(100000);
            answers = access(socket.c_str(), F_OK) == 0 && !Output(ask).empty();
        }
        if (answers && kill(pid, 0) == 0) {
            pid_ = pid;
            port_ = port;
        } else if (pid > 0) {
            // The pid > 0 test matters, as kill with pid 0 signals the caller's whole process
            // group.
            kill(pid, SIGTERM);
        }
    }
    if (pid_ < 0) return false;
    // Every server up: two good checks each.
    std::string count =
        "'" TESVO_SOURCE_DIR "/deploy/front_pool.sh' '" + socket + "' state | grep -c ' 2$'";
    for (int i = 0; i < 100; ++i) {
        if (std::atoi(Output(count).c_str()) == upstreamCount) return true;
        usleep(100000);
    }
    return false;
}

void HaproxyProcess::Stop() {
    if (pid_ < 0) return;
    kill(pid_, SIGTERM);
    // Waits at most about 2 s (100 times 20 ms).
    for (int i = 0; i < 100 && kill(pid_, 0) == 0; ++i) usleep(20000);
    pid_ = -1;
}
