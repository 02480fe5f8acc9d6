// The downloader against a real HTTP server on a loopback port inside the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "netlib/xnDownloader.h"
#include "tests/netlib/downloader/FileServer.h"
#include "tests/netlib/downloader/TempDir.h"

namespace {

// A file that cannot be opened reads as an empty string, so comparing it with expected non-empty
// content fails without a separate check. Binary mode keeps line ends as they are.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}

// Gives each test its own server, downloader and temporary folder. A test adds files, calls Start,
// and then drives everything through RunUntil or RunFor, because callbacks are run from Update.
class DownloaderTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test writes to paths built
    // from an empty folder name.
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }

    bool Add(const std::string& base, const std::string& name) {
        return d_.Add(base.c_str(), name.c_str(), dir_.c_str(), "kid", "secret");
    }

    // Calls Update until cond holds; false after five seconds.
    bool RunUntil(const std::function<bool()>& cond) {
        // The condition is tested before each Update, so no further round runs once it holds. The
        // steady clock keeps the limit independent of changes to the system time, and the short
        // sleep leaves the server time to answer.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            EXPECT_TRUE(d_.Update());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A few more rounds, to see that nothing else is reported.
    void RunFor(int ms) {
        for (int i = 0; i < ms; ++i) {
            EXPECT_TRUE(d_.Update());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Members are destroyed in reverse order, so the downloader goes before the server it may
    // still be connected to. dir_ has to follow tmp_, whose path it copies when it is initialised.
    FileServer server_;
    xnDownloader d_;
    TempDir tmp_;
    const std::string dir_ = tmp_.path;
    int finished_ = 0, errors_ = 0;
};

TEST_F(DownloaderTest, UpdateBeforeStartDoesNothingAndReturnsFalse) {
    ASSERT_TRUE(Add(server_.Url("files"), "a.txt"));
    EXPECT_FALSE(d_.Update());
    EXPECT_FALSE(Exists(dir_ + "a.txt"));
}

TEST_F(DownloaderTest, ASecondStartFailsButItsCallbacksReplaceTheFirst) {
    ASSERT_TRUE(Add(server_.Url("files"), "a.txt"));
    int firstFinished = 0, firstErrors = 0;
    EXPECT_TRUE(d_.Start([&] { ++firstFinished; }, [&] { ++firstErrors; }));
    EXPECT_FALSE(d_.Start([&] { ++finished_; }, [&] { ++errors_; }));
    // The counts are added up so that the wait ends whichever of the two callbacks is called, and
    // the checks below then tell which one it was.
    ASSERT_TRUE(RunUntil([&] { return finished_ + firstFinished > 0; }));
    EXPECT_EQ(finished_, 1);
    EXPECT_EQ(firstFinished, 0);
    EXPECT_EQ(errors_ + firstErrors, 0);
}

TEST_F(DownloaderTest, ThreeFilesEndInOneFinishedCallAfterTheThirdIsComplete) {
    ASSERT_TRUE(Add(server_.Url("files"), "a.txt"));
    ASSERT_TRUE(Add(server_.Url("private"), "b.txt"));  // needs the user name and password
    ASSERT_TRUE(Add(server_.Url("files"), "big.bin"));
    // The content is read inside the callback. Reading it after the loop would not show that the
    // file was already complete at the moment the end was reported.
    std::string bigWhenFinished;
    ASSERT_TRUE(d_.Start(
        [&] {
            ++finished_;
            bigWhenFinished = ReadFile(dir_ + "big.bin");
        },
        [&] { ++errors_; }));
    // Errors end the wait too, so a failure shows up in the checks below at once and not as a
    // five-second time-out.
    ASSERT_TRUE(RunUntil([&] { return finished_ > 0 || errors_ > 0; }));
    RunFor(50);
    EXPECT_EQ(finished_, 1);
    EXPECT_EQ(errors_, 0);
    EXPECT_EQ(ReadFile(dir_ + "a.txt"), FileServer::Content("a.txt"));
    EXPECT_EQ(ReadFile(dir_ + "b.txt"), FileServer::Content("b.txt"));
    EXPECT_EQ(bigWhenFinished, FileServer::Content("big.bin"));
    // The progress values describe the last file, fully received.
    EXPECT_EQ(xnDownloader::m_TotalD, double(FileServer::Content("big.bin").size()));
    EXPECT_EQ(xnDownloader::m_CurD, xnDownloader::m_TotalD);
    EXPECT_EQ(d_.GetCurData(), nullptr);
}

// Nothing but the destination: no temporary copy left behind in the folder.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory iterator returns entries in no particular order, so they are sorted to make the
    // comparison with a fixed list possible.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DownloaderTest, AFailedSecondFileAbandonsTheListKeepsTheOldCopyAndSaysWhatFailed) {
    using E = xnDownloadError;
    // Each case describes the second of three files. status is set only for HTTP errors and
    // curlCode only for transport errors, the other one staying 0. The words in said lack their
    // first letter where its case may vary: "onnect" is found in both "Connect" and "connect". In
    // the stalled case the stall limit of 1 second lies far below the total of 60, while the total
    // time-out case has 1 second for the whole transfer.
    struct Case {
        const char* what;
        std::string base;
        const char* name;
        std::string folder;
        long totalSeconds, stallSeconds;
        E::Kind kind;
        long status;
        int curlCode;
        const char* said;
    } cases[] = {
        {"connection refused", RefusingUrl(), "b.txt", dir_, 60, 15, E::kTransport, 0,
         CURLE_COULDNT_CONNECT, "onnect"},
        {"error page", server_.Url("files"), "missing.txt", dir_, 60, 15, E::kHttpStatus, 404, 0,
         "status 404"},
        {"credentials refused", server_.Url("private"), "b.txt", dir_, 60, 15, E::kHttpStatus, 401,
         0, "status 401"},
        {"moved to nowhere", server_.Url("nowhere"), "b.txt", dir_, 60, 15, E::kHttpStatus, 301, 0,
         "status 301"},
        {"redirect loop", server_.Url("loop"), "b.txt", dir_, 60, 15, E::kTransport, 0,
         CURLE_TOO_MANY_REDIRECTS, "edirect"},
        {"stalled server", server_.Url("stall"), "b.txt", dir_, 60, 1, E::kTransport, 0,
         CURLE_OPERATION_TIMEDOUT, "imeout"},
        {"total time-out", server_.Url("stall"), "b.txt", dir_, 1, 0, E::kTransport, 0,
         CURLE_OPERATION_TIMEDOUT, "imeout"},
        {"missing folder", server_.Url("files"), "b.txt", dir_ + "no/such/", 60, 15,
         E::kMissingFolder, 0, 0, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string oldCopy = std::string("the good copy of ") + c.name;
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the download begins.
        std::ofstream(dir_ + c.name) << oldCopy;
        // A new downloader for each case keeps time-outs, list and last error from carrying over,
        // which is why the loop below does not use RunUntil and the fixture's d_.
        xnDownloader d;
        d.SetTotalTimeout(c.totalSeconds);
        d.SetStallTimeout(c.stallSeconds);
        int finished = 0;
        std::vector<E> errors;
        ASSERT_TRUE(d.Add(server_.Url("files").c_str(), "a.txt", dir_.c_str(), "", ""));
        ASSERT_TRUE(d.Add(c.base.c_str(), c.name, c.folder.c_str(), "", ""));
        ASSERT_TRUE(d.Add(server_.Url("files").c_str(), "c.txt", dir_.c_str(), "", ""));
        ASSERT_TRUE(d.Start([&] { ++finished; }, [&](const E& e) { errors.push_back(e); }));
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (errors.empty() && finished == 0 && std::chrono::steady_clock::now() < end) {
            EXPECT_TRUE(d.Update());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Update goes on returning true after the failure. These extra rounds must bring neither a
        // second error nor a start on the third file.
        for (int i = 0; i < 50; ++i) EXPECT_TRUE(d.Update());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(errors[0].kind, c.kind);
        EXPECT_EQ(errors[0].status, c.status);
        EXPECT_EQ(errors[0].curlCode, c.curlCode);
        EXPECT_EQ(errors[0].fileName, c.name);
        EXPECT_NE(errors[0].text.find(c.said), std::string::npos) << errors[0].text;
        EXPECT_EQ(d.LastError().text, errors[0].text);
        EXPECT_EQ(ReadFile(dir_ + "a.txt"), FileServer::Content("a.txt"));
        EXPECT_EQ(ReadFile(dir_ + c.name), oldCopy);
        // The exact listing covers three things at once: the first file stays, c.txt was never
        // fetched, and no partial copy is left.
        EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"a.txt", c.name}));
        EXPECT_EQ(d.GetCurData(), nullptr);
        // Both files are removed so that the next case finds an empty folder. Otherwise
        // missing.txt from the second case would appear in every later listing.
        std::remove((dir_ + "a.txt").c_str());
        std::remove((dir_ + c.name).c_str());
    }
}

TEST_F(DownloaderTest, ACompleteDownloadReplacesTheOldCopy) {
    std::ofstream(dir_ + "big.bin") << "an older version";
    ASSERT_TRUE(Add(server_.Url("files"), "big.bin"));
    ASSERT_TRUE(d_.Start([&] { ++finished_; }, [&] { ++errors_; }));
    ASSERT_TRUE(RunUntil([&] { return finished_ + errors_ > 0; }));
    EXPECT_EQ(errors_, 0) << d_.LastError().text;
    EXPECT_EQ(ReadFile(dir_ + "big.bin"), FileServer::Content("big.bin"));
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"big.bin"});
}

TEST_F(DownloaderTest, StopMidwayLeavesTheOldCopyAndNoTemporaryFile) {
    std::ofstream(dir_ + "b.txt") << "the good copy";
    ASSERT_TRUE(Add(server_.Url("stall"), "b.txt"));
    ASSERT_TRUE(d_.Start([&] { ++finished_; }, [&] { ++errors_; }));
    // Waits until some bytes have arrived, so that Stop interrupts a transfer in progress and not
    // one that has yet to begin.
    ASSERT_TRUE(RunUntil([&] { return xnDownloader::m_CurD > 0; }));
    // The folder is examined right after this call with no further Update, so Stop has to clean up
    // the partial copy before it returns.
    d_.Stop();
    EXPECT_EQ(ReadFile(dir_ + "b.txt"), "the good copy");
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"b.txt"});
}

TEST_F(DownloaderTest, AnEmptyListFinishesAtTheFirstUpdate) {
    // Start accepts an empty list and returns true; the end is still reported through the
    // callback.
    ASSERT_TRUE(d_.Start([&] { ++finished_; }, [&] { ++errors_; }));
    EXPECT_EQ(finished_, 0);  // callbacks run only inside Update
    EXPECT_TRUE(d_.Update());
    EXPECT_EQ(finished_, 1);
    RunFor(5);
    EXPECT_EQ(finished_, 1);
    EXPECT_EQ(errors_, 0);
}

TEST_F(DownloaderTest, FolderAndNameAreJoinedPlainlySoAPrefixWorksAndMovedFilesAreFollowed) {
    const std::string prefix = dir_ + "pre_";  // a name prefix, not a folder
    ASSERT_TRUE(d_.Add(server_.Url("files").c_str(), "a.txt", prefix.c_str(), "", ""));
    ASSERT_TRUE(d_.Add(server_.Url("moved").c_str(), "c.txt", prefix.c_str(), "", ""));
    // Before Start the current entry is already the first one added. Its path is the folder text
    // followed by the name with nothing put between them, so a real folder must be passed with its
    // trailing slash.
    EXPECT_EQ(d_.GetCurData()->path, dir_ + "pre_a.txt");
    ASSERT_TRUE(d_.Start([&] { ++finished_; }, [&] { ++errors_; }));
    ASSERT_TRUE(RunUntil([&] { return finished_ + errors_ > 0; }));
    EXPECT_EQ(errors_, 0) << d_.LastError().text;
    EXPECT_EQ(ReadFile(dir_ + "pre_a.txt"), FileServer::Content("a.txt"));
    EXPECT_EQ(ReadFile(dir_ + "pre_c.txt"), FileServer::Content("c.txt"));
}

TEST_F(DownloaderTest, CredentialsAreSentOnlyWhenGiven) {
    ASSERT_TRUE(d_.Add(server_.Url("files").c_str(), "a.txt", dir_.c_str(), "", ""));
    ASSERT_TRUE(d_.Add(server_.Url("private").c_str(), "b.txt", dir_.c_str(), "kid", "secret"));
    ASSERT_TRUE(d_.Add(server_.Url("files").c_str(), "c.txt", dir_.c_str(), nullptr, nullptr));
    ASSERT_TRUE(d_.Start([&] { ++finished_; }, [&] { ++errors_; }));
    ASSERT_TRUE(RunUntil([&] { return finished_ + errors_ > 0; }));
    EXPECT_EQ(errors_, 0) << d_.LastError().text;
    // The server recorded one entry for each request, in list order, with an empty string where no
    // header came. Empty strings and null pointers both count as no credentials, and those of the
    // second file do not carry over to the third.
    EXPECT_EQ(server_.Authorizations(),
              (std::vector<std::string>{"", "Basic a2lkOnNlY3JldA==", ""}));
}

TEST_F(DownloaderTest, NamesLeadingOutOfTheFolderAreRefused) {
    for (const char* name :
         {"/etc/passwd", "..", "../x.txt", "a/../../x.txt", "a/..", "..\\x.txt"}) {
        SCOPED_TRACE(name);
        // A refused name must not enter the list either, so there is still no current entry. The
        // names cover an absolute path, a climb at the start, a climb after a subfolder, and a
        // backslash as separator.
        EXPECT_FALSE(Add(server_.Url("files"), name));
        EXPECT_EQ(d_.GetCurData(), nullptr);
    }
    // Dots inside a name and subfolders are fine.
    ASSERT_TRUE(Add(server_.Url("files"), "a..b.txt"));
    ASSERT_NE(d_.GetCurData(), nullptr);
    EXPECT_EQ(d_.GetCurData()->url, server_.Url("files") + "a..b.txt");
    EXPECT_EQ(d_.GetCurData()->path, dir_ + "a..b.txt");
    // Only the acceptance of the name is checked; nothing is started in this test.
    EXPECT_TRUE(Add(server_.Url("files"), "sub/c.txt"));
}

TEST_F(DownloaderTest, AfterStopTheDownloaderCanStartANewList) {
    ASSERT_TRUE(Add(server_.Url("files"), "a.txt"));
    ASSERT_TRUE(d_.Start([&] { ++finished_; }, [&] { ++errors_; }));
    // Stop also empties the list, so a.txt is forgotten and Update answers false as it does before
    // the first Start. The second list then holds c.txt alone.
    d_.Stop();
    EXPECT_EQ(d_.GetCurData(), nullptr);
    EXPECT_FALSE(d_.Update());
    ASSERT_TRUE(Add(server_.Url("files"), "c.txt"));
    ASSERT_TRUE(d_.Start([&] { ++finished_; }, [&] { ++errors_; }));
    ASSERT_TRUE(RunUntil([&] { return finished_ > 0; }));
    EXPECT_EQ(ReadFile(dir_ + "c.txt"), FileServer::Content("c.txt"));
    EXPECT_EQ(errors_, 0);
}

}  // namespace
