/*
 * Checks how resource names become paths, how whole files are read, and where the writable path
 * and the resource root come from. The fixture builds a small resource tree on disk and points the
 * FileUtils singleton at it. Settings live in that singleton, so it is destroyed before and after
 * each test to keep them from leaking into the next one.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/LogCapture.h"
#include "tests/support/ScopedEnv.h"

namespace {

// A throw-away resource root with a Data/ folder, and a fresh FileUtils pointed at it.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/tesvo_files_XXXXXX";
        root_ = ::mkdtemp(pattern);
        ::mkdir((root_ + "/Data").c_str(), 0755);
        write(root_ + "/Data/table.csv", "a,b\n1,2\n");
        write(root_ + "/Data/click3.mp3", "ID3");
        write(root_ + "/rootonly.txt", "root");
        // Drops an instance left by an earlier test; the next files() call makes a new one, which
        // then gets this root.
        eng::FileUtils::destroyInstance();
        files()->setResourceRoot(root_);
        files()->setResourceDirectory("Data");
    }
    void TearDown() override {
        eng::FileUtils::destroyInstance();
        std::system(("rm -rf " + root_).c_str());
    }
    static void write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    static eng::FileUtils* files() { return eng::FileUtils::getInstance(); }

    std::string root_;
};

TEST_F(FileUtilsTest, NamesResolveAgainstTheResourceDirectoryThenTheRoot) {
    // Data/click3.mp3 is not under Data/Data, so it is found from the root. An absolute path is
    // returned as it is, and a name found nowhere still gives a path in the resource directory, so
    // a result does not prove that the file exists.
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"table.csv", root_ + "/Data/table.csv"},
        {"Data/click3.mp3", root_ + "/Data/click3.mp3"},
        {"rootonly.txt", root_ + "/rootonly.txt"},
        {"/etc/hostname", "/etc/hostname"},
        {"nothere.png", root_ + "/Data/nothere.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files()->fullPathForFilename(c.name), c.expected) << c.name;
    }
}

TEST_F(FileUtilsTest, WholeFileReadReturnsTheBytesInEitherMode) {
    for (const char* mode : {"r", "rb"}) {
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(files()->getFileData("table.csv", mode, bytes)) << mode;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a,b\n1,2\n");
    }
}

TEST_F(FileUtilsTest, MissingFileReadFailsEmptyAndNoticeFollowsTheSwitch) {
    // Filled beforehand, so the test sees that a failed read clears the buffer and leaves no old
    // bytes behind.
    std::vector<unsigned char> bytes = {1, 2, 3};
    {
        eng::LogCapture log;
        EXPECT_FALSE(files()->getFileData("tesvoOL.usr", "rb", bytes));
        EXPECT_TRUE(bytes.empty());
        EXPECT_TRUE(log.contains("tesvoOL.usr"));
    }
    files()->setPopupNotify(false);
    {
        // A new capture for each block, so the notice logged above cannot be counted here.
        eng::LogCapture log;
        EXPECT_FALSE(files()->getFileData("tesvoOL.usr", "rb", bytes));
        EXPECT_TRUE(log.lines().empty());
    }
    // The quiet read never logs and leaves the switch as it found it, on or off.
    for (bool notice : {true, false}) {
        // Tried with both settings, since a quiet read that simply switched the notice back on
        // would pass with true alone.
        files()->setPopupNotify(notice);
        eng::LogCapture log;
        EXPECT_FALSE(files()->getFileDataQuietly("tesvoOL.usr", bytes));
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(files()->isPopupNotify(), notice);
        EXPECT_TRUE(files()->getFileDataQuietly("table.csv", bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a,b\n1,2\n");
    }
    // A directory is not a file either.
    EXPECT_FALSE(files()->getFileData(root_ + "/Data", "rb", bytes));
    // Data does exist under the root, but as a directory.
    EXPECT_FALSE(files()->isFileExist("Data"));
    EXPECT_TRUE(files()->isFileExist("table.csv"));
}

TEST_F(FileUtilsTest, WritablePathEndsInASeparatorAndIsCreated) {
    // Neither save nor deeper exists yet, so both levels have to be made. The separator is added
    // when absent and not doubled when given, as the second call shows.
    files()->setWritablePath(root_ + "/save/deeper");
    EXPECT_EQ(files()->getWritablePath(), root_ + "/save/deeper/");
    struct stat info;
    EXPECT_EQ(::stat((root_ + "/save/deeper").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    files()->setWritablePath(root_ + "/save/");
    EXPECT_EQ(files()->getWritablePath(), root_ + "/save/");
}

TEST_F(FileUtilsTest, ResourceRootComesFromTheEnvironmentWhenItHoldsData) {
    // SetUp gave its instance an explicit root. A new instance is needed for the environment to be
    // consulted.
    eng::FileUtils::destroyInstance();
    {
        const ScopedEnv root("TESVO_ROOT", root_.c_str());
        EXPECT_EQ(files()->getResourceRoot(), root_);
    }
    eng::FileUtils::destroyInstance();
    // A directory without Data/ is passed over for the next candidate (the source tree).
    const ScopedEnv data("TESVO_ROOT", (root_ + "/Data").c_str());
    // This folder exists but has no Data/ inside. The test says which root is refused, not which
    // one is chosen.
    EXPECT_NE(files()->getResourceRoot(), root_ + "/Data");
}

}  // namespace
