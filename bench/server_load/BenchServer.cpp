/*
 * Runs the server executable as a child process for load benchmarks and learns its port from the
 * first line it prints. The settings path is shared by the whole process, so UseBenchSettings has
 * to succeed before Start for the raised limits to apply; until then the shipped settings are
 * used. Stop, also called by the destructor, ends the child and reaps it.
 */
#include "bench/server_load/BenchServer.h"

#include <httplib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <json/json.h>

#include "signing/RequestSigning.h"
#include "tests/server/ServerProcess.h"

namespace {

const char kShippedSettings[] = TESVO_SOURCE_DIR "/Data/settings.json";

std::string& SettingsPath() {
    static std::string path = kShippedSettings;
    return path;
}

}  // namespace

bool UseBenchSettings(const std::string& path) {
    Json::Value settings;
    std::ifstream in(kShippedSettings);
    if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &settings, nullptr)) return false;
    Json::Value& limits = settings["server"]["limits"];
    limits["writes_per_account_per_minute"] = 1000000000;
    limits["waiting_friend_requests_per_player"] = kLargestFriendRequestCap;
    std::ofstream out(path);
    out << settings;
    if (!out) return false;
    // Switched last, so a failed parse or open leaves the earlier path in use.
    SettingsPath() = path;
    return true;
}

bool ServerTrustsProxies() {
    // The help text is searched once per process, on the first call; later calls reuse the answer.
    static const bool trusts = [] {
        std::string command = std::string("'") + TESVO_SERVER_PATH + "' --help 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return false;
        std::string text;
        char buffer[1024];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        pclose(pipe);
        return text.find("--trusted-proxy") != std::string::npos;
    }();
    return trusts;
}

BenchServer::BenchServer(std::string database, std::string cores)
    : database_(std::move(database)), cores_(std::move(cores)) {}

BenchServer::~BenchServer() {
    Stop();
}

bool BenchServer::Start() {
    std::vector<std::string> args;
    // taskset replaces itself with the server, so pid_ is still the server's own process and Stop
    // signals the right one.
    if (!cores_.empty()) args = {"taskset", "-c", cores_};
    for (const char* a : {TESVO_SERVER_PATH, "--host", "127.0.0.1", "--port", "0", "--db"}) {
        args.push_back(a);
    }
    args.push_back(database_);
    args.push_back("--settings");
    args.push_back(SettingsPath());
    if (ServerTrustsProxies()) {
        args.push_back("--trusted-proxy");
        args.push_back("127.0.0.1");
    }
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change from here until execvp.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        // The schema step's notices and the service's own log would bury the report.
        const char* log = std::getenv("TESVO_BENCH_SERVER_LOG");
        int quiet = open(log ? log : "/dev/null", O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent; the parent then reads end of file and Start returns false.
        _exit(127);
    }
    // With the parent's write end still open, the read below would never see end of file if the
    // child died before printing.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    size_t colon = line.rfind(':');
    if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
        Stop();
        return false;
    }
    port_ = std::atoi(line.c_str() + colon + 1);
    return port_ > 0;
}

void BenchServer::Stop() {
    // kill with 0 or -1 would signal a whole group of processes; the reset to -1 below makes a
    // second Stop do nothing.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool RegisterBenchPlayer(const std::string& database) {
    BenchServer server(database);
    if (!server.Start()) return false;
    httplib::Client client("127.0.0.1", server.port());
    auto reply = client.Post(
        "/webgame/register.php",
        SignedBody({{"login", "bench"}, {"password", TestAccountPassword()}, {"name", "bench"}},
                   TestSignKey()),
        "application/x-www-form-urlencoded");
    // reply tests false when no HTTP response arrived, so status is read only after that check.
    return reply && reply->status == 200;
}
