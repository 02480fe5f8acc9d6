// The downloader against a real HTTP server on a loopback port inside the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "netlib/xnDownloader.h"
#include "tests/netlib/downloader/FileServer.h"
#include "tests/netlib/downloader/TempDir.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }

    bool Add(const std::string& base, const std::string& name) {
        return d_.Add(base.c_str(), name.c_str(), dir_.c_str(), "kid", "secret");
    }

    // Calls Update until cond holds; false after five seconds.
    bool RunUntil(const std::function<bool()>& cond) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            d_.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A few more rounds, to see that nothing else is reported.
    void RunFor(int ms) {
        for (int i = 0; i < ms; ++i) {
            d_.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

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
    ASSERT_TRUE(RunUntil([&] { return finished_ + firstFinished > 0; }));
    EXPECT_EQ(finished_, 1);
    EXPECT_EQ(firstFinished, 0);
    EXPECT_EQ(errors_ + firstErrors, 0);
}

TEST_F(DownloaderTest, ThreeFilesEndInOneFinishedCallAfterTheThirdIsComplete) {
    ASSERT_TRUE(Add(server_.Url("files"), "a.txt"));
    ASSERT_TRUE(Add(server_.Url("private"), "b.txt"));  // needs the user name and password
    ASSERT_TRUE(Add(server_.Url("files"), "big.bin"));
    std::string bigWhenFinished;
    ASSERT_TRUE(d_.Start(
        [&] {
            ++finished_;
            bigWhenFinished = ReadFile(dir_ + "big.bin");
        },
        [&] { ++errors_; }));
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

TEST_F(DownloaderTest, AFailedSecondFileAbandonsTheListAfterTheFirstIsComplete) {
    struct Case {
        const char* what;
        std::string base;
        const char* name;
    } cases[] = {
        {"connection refused", RefusingUrl(), "b.txt"},
        {"error page", server_.Url("files"), "missing.txt"},
        {"credentials refused", server_.Url("private"), "b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xnDownloader d;
        int finished = 0, errors = 0;
        ASSERT_TRUE(d.Add(server_.Url("files").c_str(), "a.txt", dir_.c_str(), "", ""));
        ASSERT_TRUE(d.Add(c.base.c_str(), c.name, dir_.c_str(), "", ""));
        ASSERT_TRUE(d.Add(server_.Url("files").c_str(), "c.txt", dir_.c_str(), "", ""));
        ASSERT_TRUE(d.Start([&] { ++finished; }, [&] { ++errors; }));
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (errors == 0 && finished == 0 && std::chrono::steady_clock::now() < end) {
            d.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 50; ++i) d.Update();
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(ReadFile(dir_ + "a.txt"), FileServer::Content("a.txt"));
        EXPECT_EQ(ReadFile(dir_ + c.name).find("no such file"), std::string::npos);
        EXPECT_FALSE(Exists(dir_ + "c.txt"));
        EXPECT_EQ(d.GetCurData(), nullptr);
        std::remove((dir_ + "a.txt").c_str());
    }
}

TEST_F(DownloaderTest, NamesLeadingOutOfTheFolderAreRefused) {
    for (const char* name :
         {"/etc/passwd", "..", "../x.txt", "a/../../x.txt", "a/..", "..\\x.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Add(server_.Url("files"), name));
        EXPECT_EQ(d_.GetCurData(), nullptr);
    }
    // Dots inside a name and subfolders are fine.
    ASSERT_TRUE(Add(server_.Url("files"), "a..b.txt"));
    ASSERT_NE(d_.GetCurData(), nullptr);
    EXPECT_EQ(d_.GetCurData()->url, server_.Url("files") + "a..b.txt");
    EXPECT_EQ(d_.GetCurData()->path, dir_ + "a..b.txt");
    EXPECT_TRUE(Add(server_.Url("files"), "sub/c.txt"));
}

TEST_F(DownloaderTest, AfterStopTheDownloaderCanStartANewList) {
    ASSERT_TRUE(Add(server_.Url("files"), "a.txt"));
    ASSERT_TRUE(d_.Start([&] { ++finished_; }, [&] { ++errors_; }));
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
