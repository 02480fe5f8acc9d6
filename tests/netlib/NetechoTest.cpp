/*
 * Runs the netecho program as real processes and judges it by its output and exit status.
 * EchoServer forks and executes a server and reads its standard output through a pipe, while the
 * client is run through popen. The server's first line must be read before anything else, because
 * it carries the port the client needs.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// A netecho server in a process of its own, its standard output read through a pipe.
struct EchoServer {
    // When pipe fails, pid and out stay -1. The destructor then does nothing, and ReadUntil times
    // out because poll ignores a negative descriptor.
    EchoServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            // The server ends with the test even when the test dies without stopping it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The parent may have died before prctl took effect, and then no death signal would
            // come. A changed parent id reveals that.
            if (getppid() != parent) _exit(127);
            dup2(fds[1], 1);
            close(fds[0]);
            execl(NETECHO_PATH, NETECHO_PATH, "0", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test process.
            _exit(127);
        }
        // With the parent's copy of the write end closed, read returns 0 once the server is gone
        // instead of waiting for more.
        close(fds[1]);
        out = fds[0];
    }
    ~EchoServer() {
        // The check matters because kill with pid -1 would signal every process the user may
        // signal. waitpid then reaps the child.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
    // Output read until it contains text or timeoutMs passes.
    bool ReadUntil(const std::string& text, int timeoutMs) {
        // Each pass counts as 10 ms even when data came at once, so the limit is reached early
        // rather than late. Output is kept between calls, so text read by an earlier call is found
        // without waiting.
        for (int waited = 0; output.find(text) == std::string::npos; waited += 10) {
            if (waited > timeoutMs) return false;
            pollfd p = {out, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            char chunk[256];
            const ssize_t n = read(out, chunk, sizeof(chunk));
            if (n <= 0) return false;
            output.append(chunk, size_t(n));
        }
        return true;
    }
    pid_t pid = -1;
    int out = -1;
    std::string output;
};

}  // namespace

TEST(Netecho, EchoesEveryTextBackAcrossTwoProcesses) {
    EchoServer server;
    ASSERT_TRUE(server.ReadUntil("\n", 5000)) << server.output;
    unsigned port = 0;
    ASSERT_EQ(1, sscanf(server.output.c_str(), "listening %u", &port)) << server.output;

    const std::string command = std::string(NETECHO_PATH) + " --connect 127.0.0.1 " +
                                std::to_string(port) + " hello 'two words' third";
    FILE* client = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, client);
    std::string echoed;
    char line[256];
    while (fgets(line, sizeof(line), client)) echoed += line;
    const int status = pclose(client);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ("echo hello\necho two words\necho third\n", echoed);
    // The output is cumulative, so this event is found even if it was printed while the client was
    // still running.
    EXPECT_TRUE(server.ReadUntil("event 0 1 127.0.0.1 ", 2000)) << server.output;
    EXPECT_TRUE(server.ReadUntil("event 1 1 127.0.0.1 ", 3000)) << server.output;
}

TEST(Netecho, ConnectWithoutAServerFails) {
    // A port nobody listens on: bind one and close it again.
    EchoServer probe;
    ASSERT_TRUE(probe.ReadUntil("\n", 5000));
    unsigned port = 0;
    ASSERT_EQ(1, sscanf(probe.output.c_str(), "listening %u", &port));
    kill(probe.pid, SIGKILL);
    waitpid(probe.pid, nullptr, 0);
    // The process is already reaped, so the destructor must not signal a number the system may
    // have given to another process.
    probe.pid = -1;
    // popen pipes standard output only, so 2>&1 is needed to catch a message written to standard
    // error.
    const std::string command = std::string(NETECHO_PATH) + " --timeout 300 --connect 127.0.0.1 " +
                                std::to_string(port) + " x 2>&1";
    FILE* client = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, client);
    std::string said;
    char line[256];
    while (fgets(line, sizeof(line), client)) said += line;
    const int status = pclose(client);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(std::string::npos, said.find("no answer")) << said;
}
