#include "tests/server/ServerProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "server/ServerOptions.h"
#include "tests/server/TestDatabase.h"

namespace {

const char* SettingsPath() {
    return TESVO_SOURCE_DIR "/Data/settings.json";
}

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
    char pattern[] = "/tmp/tesvo-server-test-XXXXXX";
    if (mkdtemp(pattern)) directory_ = pattern;
    databasePath_ = NewTestDatabase(directory_ + "/server.db");
}

ServerProcess::ServerProcess(const std::string& database)
    : databasePath_(database), ownsDatabase_(false) {
    char pattern[] = "/tmp/tesvo-server-test-XXXXXX";
    if (mkdtemp(pattern)) directory_ = pattern;
}

ServerProcess::~ServerProcess() {
    Stop();
    if (ownsDatabase_) DropTestDatabase(databasePath_);
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

bool ServerProcess::Start() {
    int out[2];
    if (pipe(out) != 0) return false;
    auto began = std::chrono::steady_clock::now();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // A test that dies (a sanitizer abort, a crash) takes its server along, so that no
        // orphan keeps the test's output pipe open and holds the runner until its timeout.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(TESVO_SERVER_PATH, TESVO_SERVER_PATH, "--host", "127.0.0.1", "--port", "0", "--db",
              databasePath_.c_str(), "--settings", SettingsPath(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    startMilliseconds_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    size_t colon = line.rfind(':');
    if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
        Stop();
        return false;
    }
    port_ = std::atoi(line.c_str() + colon + 1);
    return port_ > 0;
}

void ServerProcess::Stop() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    Wait();
}

void ServerProcess::KillHard() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    Wait();
}

void ServerProcess::Wait() {
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}
