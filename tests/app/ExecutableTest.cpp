/*
 * Runs the built game through the shell and judges it by its exit status and the files it leaves
 * behind.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// A command that did not exit normally gives -1, which matches neither of the statuses expected
// below.
int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(Executable, HeadlessFortyFramesExitZeroAndLeaveAScreenshot) {
    // The process id keeps test runs going on at the same time out of each other's directory;
    // leftovers under a reused id are removed first.
    fs::path base = fs::temp_directory_path() / ("tesvo_exe_" + std::to_string(getpid()));
    fs::remove_all(base);
    std::string command = std::string(TESVORIKA_EXE) + " --headless --frames 40 --screens " +
                          (base / "shots").string() + " --data-dir " + (base / "data").string() +
                          " --server http://127.0.0.1:9 > /dev/null 2>&1";
    // Stops the test on failure, so the pictures are looked for only after a normal run.
    ASSERT_EQ(run(command), 0);
    bool png = false;
    for (const auto& entry : fs::directory_iterator(base / "shots"))
        png = png || entry.path().extension() == ".png";
    EXPECT_TRUE(png);
    fs::remove_all(base);
}

TEST(Executable, BadOptionsExitWithUsage) {
    EXPECT_EQ(run(std::string(TESVORIKA_EXE) + " --size big > /dev/null 2>&1"), 2);
    EXPECT_EQ(run(std::string(TESVORIKA_EXE) + " --nonsense > /dev/null 2>&1"), 2);
}
