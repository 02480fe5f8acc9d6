// The fetchlist tool run as a program against a loopback file server.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/netlib/downloader/FileServer.h"
#include "tests/netlib/downloader/TempDir.h"

namespace {

// The status is the tool's exit code, or -1 if it could not be started or did not exit normally.
struct ToolRun {
    int status;
    std::string output;  // stdout and stderr
};

// The arguments pass through a shell unquoted, so spaces separate them and a path containing one
// would be split.
ToolRun Fetchlist(const std::string& args) {
    ToolRun r{-1, ""};
    FILE* p = popen((std::string(FETCHLIST_PATH) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // pclose returns a wait status, not the exit code, so the code has to be unpacked. The output
    // has been read to its end by now, so the tool is not left blocked on a full pipe.
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(FetchlistTest, ReportsEachFileAndEndsWithTheRightStatus) {
    FileServer server;
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string base = server.Url("files");
    const std::string big = std::to_string(FileServer::Content("big.bin").size());
    const std::string small = std::to_string(FileServer::Content("a.txt").size());
    // Status 0 means every file arrived, 1 that a download failed, 2 that the arguments were
    // refused. For a.txt, 17 bytes long, the first case expects "100%  17/17 bytes".
    struct Case {
        std::string args;
        int status;
        std::vector<std::string> shown;
    } cases[] = {
        {base + " " + dir.path + " a.txt big.bin",
         0,
         {"a.txt [", "100%  " + small + "/" + small + " bytes",
          "100%  " + big + "/" + big + " bytes"}},
        {base + " " + dir.path + " a.txt missing.txt c.txt", 1, {"missing.txt failed"}},
        {base + " " + dir.path + " ../outside.txt", 2, {"refused file name ../outside.txt"}},
        {base + " " + dir.path + "no/such/dir a.txt",
         1,
         {"a.txt failed (the folder", "does not exist"}},
        {base + " " + dir.path, 2, {"usage:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = Fetchlist(c.args);
        EXPECT_EQ(r.status, c.status) << r.output;
        // Every text must occur somewhere in the output, but their order is not checked.
        for (const std::string& text : c.shown)
            EXPECT_NE(r.output.find(text), std::string::npos) << r.output;
    }
}

}  // namespace
