/*
 * Runs the peer script on Node as a child process and returns what it printed. The input goes into
 * an unlinked temporary file that becomes the child's standard input, and the output comes back
 * through a pipe read to its end before the exit status is collected. PeerMissing makes the same
 * search for Node, so callers can learn the reason before RunPeer would give null.
 */
#include "tests/learning/NodePeer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace learning_test {

namespace {

const std::string kPeerDir = TESVO_SOURCE_DIR "/tests/learning/fsrs_peer";

bool IsExecutable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

std::string FindNode() {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (true) {
        // Without a colon left, find gives npos and substr takes the whole rest, so the last
        // directory is tried before the loop returns empty.
        const size_t colon = rest.find(':');
        const std::string dir(rest.substr(0, colon));
        if (!dir.empty() && IsExecutable(dir + "/node")) return dir + "/node";
        if (colon == std::string_view::npos) return "";
        rest.remove_prefix(colon + 1);
    }
}

// A temporary file holding `text`, already unlinked, positioned at its start; -1 on failure.
int AnonymousFile(const std::string& text) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tesvo-fsrs-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return -1;
    // The open descriptor keeps the contents alive, so the file vanishes by itself once the last
    // descriptor is closed.
    unlink(pattern.c_str());
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        written += static_cast<size_t>(n);
    }
    // The child shares this descriptor's offset, so without the rewind it would start reading at
    // the end and see no input.
    if (lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string PeerMissing() {
    if (FindNode().empty()) return "node is not installed (./tesvo test installs it)";
    if (access((kPeerDir + "/node_modules/ts-fsrs/package.json").c_str(), R_OK) != 0)
        return "ts-fsrs is not installed in tests/learning/fsrs_peer (./tesvo test runs npm ci)";
    return "";
}

std::optional<std::string> RunPeer(const std::string& input,
                                   const std::vector<std::string>& arguments) {
    const std::string node = FindNode();
    if (node.empty()) return std::nullopt;
    // With the input in a file, the parent has nothing to write while the child runs, so large
    // inputs and outputs cannot block each other.
    const int inputFd = AnonymousFile(input);
    if (inputFd < 0) return std::nullopt;
    int out[2];
    if (pipe(out) != 0) {
        close(inputFd);
        return std::nullopt;
    }
    std::vector<std::string> argv = {node, kPeerDir + "/peer.cjs"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These pointers reach into the strings of argv, which must not change until the spawn; the
    // list has to end with a null pointer.
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, node.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(inputFd);
    // The parent's write end must be closed before reading, or read would wait forever instead of
    // returning 0 when the child is done.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[65536];
    while (true) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal counts as failed too, and its partial output is dropped.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

}  // namespace learning_test
