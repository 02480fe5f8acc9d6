/*
 * Runs an Xvfb server as a child process and learns its display number through a pipe. Start()
 * forks, the child turns into Xvfb with the pipe's write end as its -displayfd, and the parent
 * reads digits until the newline. Stop() ends the child and resets the state; the destructor and a
 * failed wait in Start() both go through it.
 */
#include "tests/app/window/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

bool XvfbDisplay::Installed() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
    }
    return false;
}

XvfbDisplay::~XvfbDisplay() {
    Stop();
}

bool XvfbDisplay::Start(int width, int height) {
    int out[2];
    if (pipe(out) != 0) return false;
    std::string fd = std::to_string(out[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // The display ends with the test even when the test dies without stopping it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent id reveals that.
        if (getppid() != parent) _exit(127);
        close(out[0]);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its write end, or read() would not report end of file when the child
    // exits early.
    close(out[1]);
    std::string number;
    pollfd waiting{out[0], POLLIN, 0};
    char c = 0;
    // The display number arrives as one line once the server accepts clients.
    while (poll(&waiting, 1, 20000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') number += c;
    close(out[0]);
    // Digits without a closing newline mean a timeout or a dead server, so the number may be cut
    // short.
    if (number.empty() || c != '\n') {
        Stop();
        return false;
    }
    name_ = ":" + number;
    return true;
}

void XvfbDisplay::Stop() {
    // The check matters because kill() with pid -1 would signal every process the user may signal.
    // waitpid() then reaps the child.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    name_.clear();
}
