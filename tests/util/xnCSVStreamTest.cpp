/*
 * Reads table files row by row through a stream and checks that it cuts lines and cells as the
 * whole-table reader does. The fixture writes a text to path_, and Stream sets the separator,
 * opens the file and collects rows until Next answers false. Unlike the table, the stream passes
 * on rows with a repeated key, so FirstOfEachKey thins them out before the two are compared. The
 * other tests cover long lines, line numbers, the marker and a stream with nothing to read.
 */
#include "util/xnCSVStream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/util/CsvReference.h"
#include "util/xnCSVReader.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class CsvStream : public ::testing::Test {
protected:
    // stream_ is destroyed after this and may still hold the file open, which POSIX allows for a
    // removed file.
    void TearDown() override { std::remove(path_.c_str()); }

    // The temporary stream is closed at the end of the statement, so the bytes are on file before
    // anything opens it. Binary mode keeps CR and LF as given.
    void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }

    // Every row the stream hands over, and its line numbers.
    Rows Stream(XNCSV_TYPE type, std::vector<long>* lines = nullptr) {
        stream_.SetType(type);
        EXPECT_TRUE(stream_.Open(path_));
        Rows rows;
        while (stream_.Next()) {
            // Copies the cells into strings of their own, so the rows stay valid when Next moves
            // on.
            rows.emplace_back(stream_.Cells().begin(), stream_.Cells().end());
            if (lines) lines->push_back(stream_.GetLineNumber());
        }
        // Next answers false whatever ended the loop, so a read error has to be ruled out
        // separately.
        EXPECT_FALSE(stream_.ReadFailed());
        return rows;
    }

    // One file per process: the cases run side by side in processes of their own.
    const std::string path_ =
        ::testing::TempDir() + "xncsv_stream_" + std::to_string(getpid()) + ".csv";
    xnCSVStream stream_;
};

// The rows the table would keep: the first of each key.
Rows FirstOfEachKey(const Rows& rows) {
    Rows kept;
    std::set<std::string> keys;
    for (const auto& row : rows) {
        // insert reports true in second just for a key not seen before, so later rows with that
        // key are passed over.
        if (keys.insert(row[0]).second) kept.push_back(row);
    }
    return kept;
}

TEST_F(CsvStream, SeesTheLinesAsTheTableDoesOnRandomTables) {
    const char alphabet[] = {',', '\t', '\n', '\r', '{', '@', '_', '}', 'a', '"', ' '};
    std::mt19937 random(2027);
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        // At least one byte: the table's Create below has to accept the file, and it refuses a
        // text without data.
        const int length = 1 + static_cast<int>(random() % 160);
        for (int i = 0; i < length; ++i) text += alphabet[random() % sizeof(alphabet)];
        const auto type = static_cast<XNCSV_TYPE>(round % 3);
        Write(text);
        const Rows rows = Stream(type);
        const csvref::Table expected = csvref::Parse(text, type);
        ASSERT_EQ(FirstOfEachKey(rows), expected.rows) << "type " << type << " round " << round;
        ASSERT_EQ(stream_.GetColumnCount(), expected.columnCount);
        xnCSVReader table;
        table.SetType(type);
        ASSERT_EQ(table.Create(path_), 1);
        ASSERT_EQ(stream_.GetColumnNames(), table.GetColumnNames());
    }
}

TEST_F(CsvStream, LinesLongerThanTheBufferAndAcrossItsEdgesArriveWhole) {
    const std::string longCell(700 * 1024, 'w');  // several buffers long
    std::string text = "-,-\r\nid,text\r\n";
    Rows expected;
    for (int i = 0; i < 40000; ++i) {
        // The numbers make the lines differ in length, so buffer edges fall at varying places
        // within them.
        const std::string cell = i == 17000 ? longCell : "cell " + std::to_string(i * 7);
        text += std::to_string(i) + "," + cell + "\r\n";
        expected.push_back({std::to_string(i), cell});
    }
    text += "last";  // no line end: still a row, padded
    expected.push_back({"last", ""});
    Write(text);
    std::vector<long> lines;
    EXPECT_EQ(Stream(XNCSV_COMMA, &lines), expected);
    EXPECT_EQ(stream_.GetColumnCount(), 2);
    EXPECT_EQ(stream_.GetColumnNames(), (std::map<std::string, int>{{"id", 0}, {"text", 1}}));
    ASSERT_EQ(lines.size(), expected.size());
    // Lines count from 0 and the two head lines are 0 and 1, so row i stands on line i + 2. The
    // closing "last" is row 40000, hence 40002.
    EXPECT_EQ(lines.front(), 2);
    EXPECT_EQ(lines.back(), 40002);
}

TEST_F(CsvStream, HandsOverRepeatedKeysAndTheMarkerSeparator) {
    Write("a{@_@}b{@_@}c\nk{@_@}v\n1{@_@}x\n1{@_@}y{@_@}z{@_@}extra\n");
    // The first line has three cells, so the first row is padded to three, while the second keeps
    // its fourth.
    EXPECT_EQ(Stream(XNCSV_MARKER), (Rows{{"1", "x", ""}, {"1", "y", "z", "extra"}}));
}

TEST_F(CsvStream, NothingOpenOrAMissingFileGivesNoRows) {
    EXPECT_FALSE(stream_.Next());
    EXPECT_FALSE(stream_.Open("/nonexistent/table.csv"));
    EXPECT_FALSE(stream_.Next());
    Write("");
    // An empty file does open, as Stream checks; it just has no rows and no columns.
    EXPECT_EQ(Stream(XNCSV_COMMA), Rows{});
    EXPECT_EQ(stream_.GetColumnCount(), 0);
    Write("2,2\nid,v\n1,a\n");
    ASSERT_TRUE(stream_.Open(path_));
    // The row "1,a" has not been read yet, so the false below comes from Close and not from the
    // end of the file.
    stream_.Close();
    EXPECT_FALSE(stream_.Next());
}

}  // namespace
