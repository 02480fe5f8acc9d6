/*
 * Parses small tables from memory and from files and compares the stored rows, column names and
 * lookups with what is expected. Most tests go through Parse, which hands a text to Create, and
 * many read the result back with RowsOf. The tables have a count line, a name line and then data
 * rows whose first cell is the key. One reader can take several texts in turn: rows add up, while
 * the names and the column count are replaced. The separator has to be set before the parse it is
 * meant for. The last test checks random texts against csvref::Parse.
 */
#include "util/xnCSVReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/util/CsvReference.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Walks the rows by number, so the result is in stored order, and checks on the way that each row
// carries its own number.
Rows RowsOf(xnCSVReader& reader) {
    Rows rows;
    for (int i = 0; i < reader.GetRowCount(); ++i) {
        // Used without a null check: every number below GetRowCount must have a row.
        xnCSV_DATA* row = reader.FindValue(i);
        EXPECT_EQ(row->index, i);
        rows.push_back(row->cells);
    }
    return rows;
}

// Takes the text by value, so Create gets a writable buffer of its own. That buffer is gone when
// Parse returns, so the reader must not keep pointers into it. An empty text goes in as null with
// size 0.
int Parse(xnCSVReader& reader, std::string text) {
    return reader.Create(text.empty() ? nullptr : &text[0], static_cast<int>(text.size()), "t");
}

// One table and the rows it must leave, after padding and after dropping repeated keys. what is
// the text shown when a case fails.
struct ParseCase {
    const char* what;
    XNCSV_TYPE type;
    std::string input;
    Rows expected;
};

// GoogleTest finds this through the namespace of ParseCase, so it must stay beside the struct.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.what;
}

class CsvParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CsvParse, StoresTheExpectedRows) {
    const ParseCase& c = GetParam();
    xnCSVReader reader;
    reader.SetType(c.type);
    EXPECT_EQ(Parse(reader, c.input), 1);
    EXPECT_EQ(RowsOf(reader), c.expected);
}

// The column count is the number of cells in the first line, not the figure written in it: "2,2"
// gives 2, and "c,c" would too. Names follow on the second line, so data starts on the third.
const std::string kHead = "2,2\nindex_Id,name\n";

// Rows are padded but not cut. The quotes case splits into three cells under a two-column head and
// keeps all three. In the broken marker case the scan must drop the first "{@_@" as text and still
// find the whole marker that starts right behind it, which gives "1{@_@" and "x{@_".
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvParse,
    ::testing::Values(
        ParseCase{"short rows are padded to the first line's count",
                  XNCSV_COMMA,
                  kHead + "1,x\n2\n",
                  {{"1", "x"}, {"2", ""}}},
        ParseCase{"CR LF ends lines like LF",
                  XNCSV_COMMA,
                  "2,2\r\nindex_Id,name\r\n1,x\r\n2\r\n",
                  {{"1", "x"}, {"2", ""}}},
        ParseCase{"a lone CR stays in its cell",
                  XNCSV_COMMA,
                  kHead + "1,a\rb\n2,c\r\n",
                  {{"1", "a\rb"}, {"2", "c"}}},
        ParseCase{"an empty line is an empty key; the second one is a duplicate",
                  XNCSV_COMMA,
                  kHead + "\n1,x\n\n",
                  {{"", ""}, {"1", "x"}}},
        ParseCase{"a last line without a line end is stored",
                  XNCSV_COMMA,
                  kHead + "1,x\n2,y",
                  {{"1", "x"}, {"2", "y"}}},
        ParseCase{"a longer row keeps all its cells",
                  XNCSV_COMMA,
                  kHead + "1,x,y,z\n",
                  {{"1", "x", "y", "z"}}},
        ParseCase{"the first row with a key wins",
                  XNCSV_COMMA,
                  kHead + "1,first\n1,second\n",
                  {{"1", "first"}}},
        ParseCase{
            "a single line without a line end is a data row", XNCSV_COMMA, "a,b", {{"a", "b"}}},
        ParseCase{"quotes are text and a comma between them still splits",
                  XNCSV_COMMA,
                  kHead + "\"a\",\"b,c\"\n",
                  {{"\"a\"", "\"b", "c\""}}},
        ParseCase{"spaces belong to the cell", XNCSV_COMMA, kHead + " 1 , x \n", {{" 1 ", " x "}}},
        ParseCase{
            "a trailing separator ends with an empty cell", XNCSV_COMMA, kHead + "1,", {{"1", ""}}},
        ParseCase{"the marker splits and a comma is text",
                  XNCSV_MARKER,
                  "2\nindex_Id{@_@}name\n1{@_@}a, b\n",
                  {{"1", "a, b"}}},
        ParseCase{
            "a broken marker is text", XNCSV_MARKER, "2\nn\n1{@_@{@_@}x{@_\n", {{"1{@_@", "x{@_"}}},
        ParseCase{
            "the tab splits and a comma is text", XNCSV_TAB, "2\nk\tv\n1\ta,b\n", {{"1", "a,b"}}},
        ParseCase{"an unknown type parses as commas",
                  static_cast<XNCSV_TYPE>(7),
                  kHead + "1\tx,y\n",
                  {{"1\tx", "y"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& param) {
        // Test names may hold just letters, digits and underscores, so the number is used and not
        // the text in what, which has spaces.
        return "case" + std::to_string(param.index);
    });

TEST(CsvReader, LooksUpCellsByNameKeyAndNumber) {
    xnCSVReader reader;
    // Five cells in the first line make five columns. The name line leaves columns 2 and 4 empty,
    // which get made-up names, and repeats "name" in column 3. The row "2" is padded with four
    // empty cells.
    ASSERT_EQ(Parse(reader, "c,c,c,c,c\nindex_Id,name,,name,\n1,x,y,z\n2\n"), 1);
    EXPECT_EQ(reader.GetColumnCount(), 5);
    // An int is a row number and a string is a key. Number 1 is the second row, the one with key
    // "2", whose name cell is padding; key "1" on the next line is the first row.
    EXPECT_EQ(reader.FindValue(1, "name"), "");
    EXPECT_EQ(reader.FindValue("1", "name"), "x");  // the left of two equal names
    EXPECT_EQ(reader.FindValue("1", "_col_2"), "y");
    EXPECT_EQ(reader.GetColName(2), "_col_2");
    // The repeated name stays with column 1, so column 3 has none.
    EXPECT_EQ(reader.GetColName(3), "");
    EXPECT_EQ(reader.GetColName(4), "_col_4");
    // Columns count from 0, and column 0 is the key itself.
    EXPECT_EQ(reader.FindValue(0, 1), "x");
    EXPECT_EQ(reader.FindValue(0, 0), "1");
    // A cell that does not exist reads as an empty string, just like an empty cell. Looking up a
    // whole row answers null instead, as below.
    EXPECT_EQ(reader.FindValue(0, 99), "");
    EXPECT_EQ(reader.FindValue(0, -1), "");
    EXPECT_EQ(reader.FindValue(5, "name"), "");
    EXPECT_EQ(reader.FindValue("1", "nope"), "");
    EXPECT_EQ(reader.FindValue("3", "name"), "");
    EXPECT_EQ(reader.FindValue(-1), nullptr);
    EXPECT_EQ(reader.FindValue(2), nullptr);
    ASSERT_NE(reader.FindValue("2"), nullptr);
    EXPECT_EQ(reader.FindValue("2")->index, 1);
}

TEST(CsvReader, ASecondParseAddsRowsAndReplacesTheHeader) {
    xnCSVReader reader;
    ASSERT_EQ(Parse(reader, "c,c\nid,a\n1,x\n"), 1);
    ASSERT_EQ(Parse(reader, "c,c,c\nid,b,c\n1,dup,dup\n2,y\n"), 1);
    EXPECT_EQ(reader.GetColumnCount(), 3);
    // "1,dup,dup" is dropped because key 1 is taken. Row 2 is padded to the new three columns,
    // while row 1 keeps the two cells it was stored with.
    EXPECT_EQ(RowsOf(reader), (Rows{{"1", "x"}, {"2", "y", ""}}));
    EXPECT_EQ(reader.FindValue("2", "b"), "y");
    EXPECT_EQ(reader.FindValue("1", "a"), "");  // the old names are gone
}

TEST(CsvReader, EachParseKeepsItsSeparatorAndCellsChangedThroughARowAreWhatLookupsSee) {
    xnCSVReader reader;
    // Under commas the tab is plain text, so "x\tz" is one cell. It must stay whole after the type
    // changes to tab for the second text.
    ASSERT_EQ(Parse(reader, "c,c\nid,a\n1,x\tz\n"), 1);
    reader.SetType(XNCSV_TAB);
    ASSERT_EQ(Parse(reader, "c\tc\nid\ta\n2\ty,w\n"), 1);
    EXPECT_EQ(reader.FindValue(0, 1), "x\tz");
    EXPECT_EQ(reader.FindValue("2", "a"), "y,w");
    // FindValue hands out the stored row and not a copy. cells[1] is the column named "a", so
    // lookups by name and by number must both see the change.
    reader.FindValue("1")->cells[1] = "changed";
    EXPECT_EQ(reader.FindValue(0, "a"), "changed");
    EXPECT_EQ(reader.FindValue(0, 1), "changed");
    EXPECT_EQ(reader.FindValue(0), reader.FindValue("1"));  // made once
}

TEST(CsvReader, RefusesNoDataAndKeepsTheTable) {
    xnCSVReader reader;
    ASSERT_EQ(Parse(reader, "1\nid\nk\n"), 1);
    char byte = 'x';
    // Each call lacks something different: the data, the size, a size above zero, a path, and a
    // file that exists. A std::string argument is a path here, not table text.
    EXPECT_EQ(reader.Create(nullptr, 4, "t"), 0);
    EXPECT_EQ(reader.Create(&byte, 0, "t"), 0);
    EXPECT_EQ(reader.Create(&byte, -3, "t"), 0);
    EXPECT_EQ(reader.Create(std::string()), 0);
    EXPECT_EQ(reader.Create(std::string("/nonexistent/table.csv")), 0);
    // A refused Create must return before it touches the rows or the header.
    EXPECT_EQ(RowsOf(reader), (Rows{{"k"}}));
    EXPECT_EQ(reader.GetColumnCount(), 1);
}

TEST(CsvReader, DestroyEmptiesTheTable) {
    xnCSVReader reader;
    ASSERT_EQ(Parse(reader, "1\nid\nk\n"), 1);
    reader.Destroy();
    EXPECT_EQ(reader.GetRowCount(), 0);
    EXPECT_EQ(reader.FindValue("k"), nullptr);
    EXPECT_TRUE(reader.GetColumnNames().empty());
}

TEST(CsvReader, ParseStepsCutAndStore) {
    xnCSVReader reader;
    // Comes from new because NewAddValue and AddValue take the row over, and store it or free it.
    // The caller must not delete it, and after a refusal must not use it.
    auto* row = new xnCSV_DATA;
    std::string text = "ab,";
    // Cuts the given number of bytes, the separator, off the end of the text and adds the rest as
    // a cell: "ab," less 1 byte gives "ab".
    reader.NewGetValue(text, 1, row);
    std::string shorter = "a";
    reader.NewGetValue(shorter, 2, row);  // shorter than the cut: nothing
    EXPECT_EQ(row->cells, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(text, "ab");  // the cut bytes leave the caller's text too
    EXPECT_EQ(shorter, "a");
    // The first cell becomes the key, so this stores the row under "ab", which is why the AddValue
    // below is refused.
    EXPECT_TRUE(reader.NewAddValue(row));
    EXPECT_FALSE(reader.NewAddValue(new xnCSV_DATA));  // no cells: freed
    auto* same = new xnCSV_DATA;
    same->cells = {"ab", "2"};
    EXPECT_FALSE(reader.AddValue("ab", same));  // key taken: freed
    EXPECT_EQ(reader.GetRowCount(), 1);
}

TEST(CsvReader, FilesRoundTripByteForByte) {
    const std::string path = ::testing::TempDir() + "xncsv_roundtrip.csv";
    // Holds both CR LF line ends and a lone CR, so any translation of line ends on the way to disk
    // or back would change the bytes.
    std::string bytes = "2\r\nid,v\r\n1,a\rb\r\n";
    EXPECT_EQ(xnCSVReader::SaveToFile(path, &bytes[0], static_cast<int>(bytes.size())), 1);
    int size = -1;
    char* read = xnCSVReader::ReadFile(path.c_str(), size);
    ASSERT_NE(read, nullptr);
    // The length comes from size, so the check does not depend on a terminating zero.
    EXPECT_EQ(std::string(read, size), bytes);
    // The buffer belongs to the caller, who must release it with delete[].
    delete[] read;

    xnCSVReader reader;
    EXPECT_EQ(reader.Create(path), 1);
    EXPECT_EQ(reader.FindValue("1", "v"), "a\rb");

    EXPECT_EQ(xnCSVReader::SaveToFile("", &bytes[0], 3), 0);
    EXPECT_EQ(xnCSVReader::SaveToFile(path, nullptr, 3), 0);
    EXPECT_EQ(xnCSVReader::SaveToFile(path, &bytes[0], 0), 0);
    EXPECT_EQ(xnCSVReader::SaveToFile("/nonexistent/dir/x.csv", &bytes[0], 3), 0);

    char empty = 0;
    // SaveToFile refuses a size of 0, so an empty file is made in two steps: one byte is written,
    // then fopen with "wb" cuts the file to nothing.
    ASSERT_EQ(xnCSVReader::SaveToFile(path, &empty, 1), 1);
    std::FILE* truncate = std::fopen(path.c_str(), "wb");
    std::fclose(truncate);
    // Set to -1 before each failing read, so a 0 afterwards shows that ReadFile wrote it.
    size = -1;
    EXPECT_EQ(xnCSVReader::ReadFile(path.c_str(), size), nullptr);
    EXPECT_EQ(size, 0);
    size = -1;
    EXPECT_EQ(xnCSVReader::ReadFile("/nonexistent/x.csv", size), nullptr);
    EXPECT_EQ(size, 0);
    std::remove(path.c_str());
}

// The forward scan must agree with re-testing the whole cell after every byte.
TEST(CsvReader, AgreesWithTheByteWiseParseOnRandomTables) {
    // The separators, the line ends and the characters of the marker, so broken markers turn up
    // often. Each element is one byte, so sizeof is also the number of characters.
    const char alphabet[] = {',', '\t', '\n', '\r', '{', '@', '_', '}', 'a', '"', ' '};
    // The fixed seed gives the same tables on every run, so a reported round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string first, second;
        // Two texts go into one reader, so the rules for kept rows and a replaced header are
        // tested as well.
        for (std::string* text : {&first, &second}) {
            const int length = 1 + static_cast<int>(random() % 120);
            for (int i = 0; i < length; ++i) *text += alphabet[random() % sizeof(alphabet)];
        }
        const int type = static_cast<int>(round % 3);
        xnCSVReader reader;
        reader.SetType(static_cast<XNCSV_TYPE>(type));
        Parse(reader, first);
        Parse(reader, second);
        // The inner call parses the first text, and its table is the starting point for the
        // second, as in the reader.
        csvref::Table expected = csvref::Parse(second, type, csvref::Parse(first, type));
        ASSERT_EQ(RowsOf(reader), expected.rows) << "type " << type << " round " << round;
        ASSERT_EQ(reader.GetColumnCount(), expected.columnCount);
    }
}

}  // namespace
