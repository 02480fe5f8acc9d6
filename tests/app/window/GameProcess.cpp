/*
 * Runs a program as a child of the test and guarantees that it is gone afterwards. The constructor
 * forks and execs it with its display, audio driver and log redirected. Ended polls without
 * blocking and remembers the exit status, and the destructor asks for an end, waits through Ended
 * by way of WaitFor, then kills. pid_ is the shared state: above zero means a child not yet
 * reaped.
 */
#include "tests/app/window/GameProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

bool WaitFor(const std::function<bool()>& condition, double seconds) {
    using Clock = std::chrono::steady_clock;
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // One last check, so a condition met during the final 100 ms sleep still counts; with zero
    // seconds this is the sole check.
    return condition();
}

ChildProgram::ChildProgram(const std::string& display, const std::string& program,
                           const std::vector<std::string>& args, const ChildSetup& setup) {
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The program ends with the test even when the test dies without stopping it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers a parent that dies after the prctl call. If it died between fork
        // and prctl, the parent id has already changed, so the child leaves by itself.
        if (getppid() != parent) _exit(127);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", setup.audioDriver.c_str(), 1);
        const std::string errorLog = setup.errorLog.empty() ? "/dev/null" : setup.errorLog;
        if (!freopen("/dev/null", "w", stdout) || !freopen(errorLog.c_str(), "w", stderr))
            _exit(127);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
}

ChildProgram::~ChildProgram() {
    // Nothing to stop after a failed fork or once Ended has reaped the child.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // A program that does not end on SIGTERM within a while is killed, so a failed test
    // never hangs in its clean-up.
    if (!WaitFor([&] { return Ended(status); }, 10)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
}

bool ChildProgram::Ended(int& status) {
    if (pid_ > 0) {
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            // Once reaped, the id may be reused by the system; -1 keeps later calls from waiting
            // on or signalling another process, and they return the stored status_.
            pid_ = -1;
        }
    }
    status = status_;
    return pid_ <= 0;
}

GameProcess::GameProcess(const std::string& display, const std::vector<std::string>& args,
                         const ChildSetup& setup)
    : ChildProgram(display, TESVORIKA_EXE, args, setup) {}
