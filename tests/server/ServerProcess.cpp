/*
 * Runs the server binary as a child process for a test and reports how it ended. Launch builds the
 * command line and environment and forks; Start calls it with a pipe on the child's standard
 * output to learn the port, while RunToExit calls it without one and polls for the end. Stop and
 * KillHard signal the child Start left in pid_, and both finish in Wait, which reaps it and clears
 * pid_ so that Start can be called again. UseLimits has to come before the launch it should
 * affect, because the settings path is passed on the command line.
 */
#include "tests/server/ServerProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>

#include <json/json.h>

#include "server/ServerOptions.h"
#include "tests/server/TestDatabase.h"

namespace {

const char* SettingsPath() {
    return TESVO_SOURCE_DIR "/Data/settings.json";
}

// Loaded once, on first use. A failed load is printed and not fatal here, so the callers then see
// whatever the options hold at that point.
const ServerOptions& TestSettings() {
    static ServerOptions options = [] {
        ServerOptions o;
        o.settingsPath = SettingsPath();
        std::string error;
        if (!LoadServerSettings(o, error)) std::fprintf(stderr, "%s\n", error.c_str());
        return o;
    }();
    return options;
}

}  // namespace

const std::string& TestSignKey() {
    return TestSettings().signKey;
}
const std::string& TestAccountPassword() {
    return TestSettings().accountPassword;
}

ServerProcess::ServerProcess() {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/tesvo-server-test-XXXXXX";
    if (mkdtemp(pattern)) directory_ = pattern;
    databasePath_ = NewTestDatabase(directory_ + "/server.db");
}

// Still makes a directory of its own, for the error log and a settings file. With SQLite the
// database lies in the directory of the object that made it, so that object has to outlive this
// one.
ServerProcess::ServerProcess(const std::string& database)
    : databasePath_(database), ownsDatabase_(false) {
    char pattern[] = "/tmp/tesvo-server-test-XXXXXX";
    if (mkdtemp(pattern)) directory_ = pattern;
}

ServerProcess::~ServerProcess() {
    // The server ends first, so that it no longer uses the database or the directory when they go.
    Stop();
    if (ownsDatabase_) DropTestDatabase(databasePath_);
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

pid_t ServerProcess::Launch(const std::vector<std::string>& arguments, int stdoutFd) {
    std::vector<std::string> all = {
        TESVO_SERVER_PATH, "--host",     "127.0.0.1",
        "--port",          "0",          "--db",
        databasePath_,     "--settings", settingsPath_.empty() ? SettingsPath() : settingsPath_};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so `all` must be complete before this loop and stay
    // unchanged until the exec.
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Made before the fork: the child only calls what is safe between fork and exec.
    std::vector<std::string> environment = extraEnvironment;
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string errorPath = directory_ + "/stderr.log";
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // A test that dies (a sanitizer abort, a crash) takes its server along: no orphan
        // keeps running or holds the test's output open.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal is sent only if the parent dies after prctl. If it died between fork
        // and prctl, the child already has another parent and must leave by itself.
        if (getppid() != parent) _exit(127);
        if (descriptorLimit != 0) {
            rlimit limit{descriptorLimit, descriptorLimit};
            // 126 tells a refused limit apart from the 127 of a failed exec.
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
        }
        // dup2 clears close-on-exec on the copy, so the pipe outlives the exec as standard output
        // only.
        if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
        // Appending keeps the messages of an earlier run when the same object starts the server
        // again.
        int errorFd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (errorFd >= 0) dup2(errorFd, STDERR_FILENO);
        execve(TESVO_SERVER_PATH, argv.data(), envp.data());
        // Reached only when the exec failed. _exit skips the test's exit handlers and does not
        // flush the stdio buffers copied by the fork.
        _exit(127);
    }
    return pid;
}

bool ServerProcess::Running() const {
    return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0;
}

std::string ServerProcess::errorOutput() const {
    std::ifstream file(directory_ + "/stderr.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void ServerProcess::UseLimits(const std::string& limitsJson,
                              const std::string& trustedProxiesJson) {
    Json::CharReaderBuilder builder;
    Json::Value settings, limits, proxies;
    std::ifstream in(SettingsPath());
    std::istringstream limitsText(limitsJson), proxiesText(trustedProxiesJson);
    if (!Json::parseFromStream(builder, in, &settings, nullptr) ||
        !Json::parseFromStream(builder, limitsText, &limits, nullptr) ||
        !Json::parseFromStream(builder, proxiesText, &proxies, nullptr)) {
        std::fprintf(stderr, "UseLimits: settings do not parse\n");
        return;
    }
    // Limits are merged key by key, so those not named keep their value from the test settings;
    // the proxy list below is replaced whole.
    for (const std::string& key : limits.getMemberNames()) {
        settings["server"]["limits"][key] = limits[key];
    }
    settings["server"]["trusted_proxies"] = proxies;
    settingsPath_ = directory_ + "/settings.json";
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // server reads it.
    std::ofstream(settingsPath_) << settings;
}

int ServerProcess::RunToExit(const std::vector<std::string>& arguments, int seconds) {
    // The pid stays local: a server started by Start is left alone.
    pid_t pid = Launch(arguments, -1);
    if (pid < 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ServerProcess::Start() {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    auto began = std::chrono::steady_clock::now();
    pid_ = Launch(extraArguments, out[1]);
    if (pid_ < 0) return false;
    // The parent's copy of the write end must go: while it is open, read would never see end of
    // file, and a server that dies before printing its line would hang the test.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    startMilliseconds_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    size_t colon = line.rfind(':');
    // rfind with position 0 tests the prefix alone. The port follows the last colon: a line ending
    // in ":40123" gives 40123.
    if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
        Stop();
        return false;
    }
    port_ = std::atoi(line.c_str() + colon + 1);
    // atoi gives 0 when no digits follow the colon, which counts as a failed start.
    return port_ > 0;
}

int ServerProcess::Stop() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    return Wait();
}

void ServerProcess::KillHard() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    Wait();
}

// Blocks without a time limit. A server ended by SIGKILL (9) gives 137. Since pid_ is reset, a
// second call, such as the destructor's after an explicit Stop, returns -1 at once.
int ServerProcess::Wait() {
    int result = -1;
    if (pid_ > 0) {
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_) {
            if (WIFEXITED(status)) result = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
        }
    }
    pid_ = -1;
    return result;
}
