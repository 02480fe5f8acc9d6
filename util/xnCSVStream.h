// xnCSVStream: reads a table file of xnCSVReader's dialect one row at a time, for files too
// big to hold. Memory stays that of the longest line (a buffer of 256 KiB at least), whatever
// the file's size.
//
// It sees the lines as xnCSVReader does: line 0 gives the column count, line 1 the column
// names, every later line is a row padded with empty cells up to the column count, and a
// last line without a line end is a row whatever its number. Unlike the table, it keeps no
// keys: every row is handed over, also one whose first cell repeats an earlier row's.
//
//     xnCSVStream rows;
//     if (rows.Open("words.csv")) {
//         while (rows.Next()) use(rows.Cells()[0], rows.Cells()[1]);
//         if (rows.ReadFailed()) complain();
//     }
//
// Ownership: the stream owns its file and its buffer; the cells point into the buffer and
// stay valid until the next Next, Open or Close. One thread per object.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "util/xnCSVReader.h"

#pragma GCC visibility push(default)

class xnCSVStream {
public:
    xnCSVStream() = default;
    ~xnCSVStream();
    xnCSVStream(const xnCSVStream&) = delete;
    xnCSVStream& operator=(const xnCSVStream&) = delete;

    // Takes effect at the next Open; values outside the enum read as commas.
    void SetType(XNCSV_TYPE type) { csvType_ = type; }
    XNCSV_TYPE GetType() const { return csvType_; }

    // Opens path (closing what was open) and reads the column count and the names; false
    // when the file cannot be opened.
    [[nodiscard]] bool Open(const std::string& path);

    // Moves to the next row; false at the end of the file, when nothing is open, or when
    // reading failed (ReadFailed then says so).
    [[nodiscard]] bool Next();

    // The current row's cells, padded to the column count.
    const std::vector<std::string_view>& Cells() const { return cells_; }
    // The current row's line number in the file (0 is the first line).
    long GetLineNumber() const { return lineNumber_ - 1; }

    int GetColumnCount() const { return columnCount_; }
    // Line 1's names mapped to their columns, as xnCSVReader::GetColumnNames gives them.
    const std::map<std::string, int>& GetColumnNames() const { return columnsByName_; }

    // True once a read of the file failed (as opposed to its end).
    bool ReadFailed() const { return readFailed_; }

    // Closes the file; Next then returns false.
    void Close();

private:
    // The next line's bytes without its line end into [begin, end); terminated says whether
    // it had one. false when no line is left.
    bool ReadLine(const char*& begin, const char*& end, bool& terminated);
    // Makes [begin, end) the current row.
    void TakeRow(const char* begin, const char* end);

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    size_t start_ = 0;  // the first byte in buffer_ not yet read as a line
    size_t fill_ = 0;   // bytes in buffer_
    bool atEnd_ = false;
    bool readFailed_ = false;
    bool pending_ = false;  // a last line without line end came up while reading the header
    const char* pendingBegin_ = nullptr;
    const char* pendingEnd_ = nullptr;
    long lineNumber_ = 0;  // lines read so far
    std::vector<std::string_view> cells_;
    std::map<std::string, int> columnsByName_;
    int columnCount_ = 0;
    XNCSV_TYPE csvType_ = XNCSV_COMMA;
};

#pragma GCC visibility pop
