// xnCSVReader: turns the bytes of a delimited text table into rows of text cells.
//
// Syntax: one separator ("," by default, a tab, or the marker "{@_@}"), line ends CR LF or LF,
// no quoting, no trimming. Line 0 is not data: the number of cells on it is the column count
// (its text is ignored, so a line "3" means one column; write "-,-,-" for three). Line 1
// holds the column names. Every later line is a data row, padded with empty cells up to the
// column count. The first row with a given first cell (its key) wins; later rows with the
// same key are dropped.
//
// An ordinary CSV file whose first line is its header therefore loses its first data row
// (the header counts the columns, the first data row becomes the names): put one extra line
// with as many cells as there are columns in front of it. For example
//     -,-
//     word,meaning
//     apple,fruit
// is a table of two columns named "word" and "meaning" with one row, keyed "apple".
//
// Memory: a parse keeps the table's bytes as they are, one copy, and a small entry per row
// (its place in those bytes and in the key index), so a loaded file takes a little more than
// its own size. A row's cells are made into an xnCSV_DATA only when it is asked for by
// pointer (FindValue(row) or FindValue(key)); the cell lookups that return texts read the
// bytes directly. For files too big to hold at all, xnCSVStream reads one row at a time.
//
// Ownership: the reader owns its rows. Rows returned by FindValue stay valid until Destroy() or
// destruction. Texts are returned as copies.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#pragma GCC visibility push(default)

// A fixed underlying type: any number may be stored, and an unknown one parses as commas.
enum XNCSV_TYPE : int {
    XNCSV_COMMA = 0,
    XNCSV_TAB = 1,
    XNCSV_MARKER = 2,
};

// One row: its cells in order, and its position in the reader's row list.
struct xnCSV_DATA {
    std::vector<std::string> cells;
    int index = 0;
};

class xnCSVReader {
public:
    xnCSVReader() = default;
    virtual ~xnCSVReader();
    xnCSVReader(const xnCSVReader&) = delete;
    xnCSVReader& operator=(const xnCSVReader&) = delete;

    // Takes effect for the next parse; values outside the enum parse as commas.
    void SetType(XNCSV_TYPE type) { csvType = type; }
    XNCSV_TYPE GetType() const { return csvType; }

    // Reads a whole file byte for byte into a new[]-allocated buffer the caller delete[]s.
    // Returns null with size 0 when the file cannot be opened or is empty.
    [[nodiscard]] static char* ReadFile(const char* path, int& size);

    // Reads and parses a file; 0 for an empty path or an unreadable/empty file, else 1. The
    // file's bytes are read once and kept as the table's own.
    [[nodiscard]] int Create(const std::string& path);
    // Parses size bytes at data, adding to what the table already holds. 0 (table unchanged)
    // when data is null or size <= 0, else 1. The bytes are copied; the caller keeps data.
    // name only names the source.
    [[nodiscard]] int Create(char* data, int size, const std::string& name);

    // The row at a position / with a key, or null. Its cells are made on the first such call
    // (and kept until Destroy); changes to them are what the text lookups then see.
    xnCSV_DATA* FindValue(int row);
    xnCSV_DATA* FindValue(const std::string& key);
    // A cell by row and column name; empty text when row, column or cell is missing.
    std::string FindValue(int row, const std::string& column);
    std::string FindValue(const std::string& key, const std::string& column);
    // A cell by numbers (column 0 answers the key cell too); empty text when missing.
    std::string FindValue(int row, int column);

    // The name mapped to a column number, or the empty text.
    std::string GetColName(int column);

    // Writes the given bytes (not the table) to path, replacing the file. 1 on success.
    [[nodiscard]] static int SaveToFile(const std::string& path, char* data, int size);

    // Frees all rows and empties the row list, the key map and the column names.
    void Destroy();

    int GetRowCount() const { return static_cast<int>(rows.size()); }
    int GetColumnCount() const { return columnCount; }
    const std::map<std::string, int>& GetColumnNames() const { return columnsByName; }

    // Parse steps. NewGetValue cuts the last `cut` bytes off text (the caller's text is
    // shortened) and appends a copy of the rest to row; nothing changes when text is shorter
    // than cut.
    // NewAddValue stores row under its first cell (freeing it when empty or a duplicate);
    // AddValue stores row under key, freeing it when the key is taken. Both return true when
    // the row was stored.
    void NewGetValue(std::string& text, const int& cut, xnCSV_DATA* row);
    [[nodiscard]] bool NewAddValue(xnCSV_DATA* row);
    [[nodiscard]] bool AddValue(std::string key, xnCSV_DATA* row);

private:
    // One stored row: the bytes of its line (or, for a row stored by AddValue, of its key),
    // the parse it came from, and its cells once asked for by pointer.
    struct Row {
        const char* begin;
        uint32_t length;
        uint32_t parse;    // index into parses, or kKeyOnly
        xnCSV_DATA* data;  // owned; null until made
    };
    // What a parse's rows need to be cut into cells later: its separator and the column
    // count they are padded to.
    struct Parse {
        XNCSV_TYPE type;
        int padTo;
    };
    static constexpr uint32_t kKeyOnly = 0xffffffffu;

    // Parses bytes the reader owns and keeps until Destroy.
    void ParseOwned(const char* data, size_t size);
    std::string_view KeyOf(const Row& row) const;
    std::string_view LineOf(const Row& row) const { return {row.begin, row.length}; }
    xnCSV_DATA* Cells(int row);
    std::string CellOf(int row, int column) const;
    // The key index: open addressing over row numbers + 1 (0 is a free slot); SlotOf gives
    // the key's slot or the free one where it would go.
    static size_t HashOf(std::string_view key);
    static uint64_t SlotValue(size_t hash, size_t row);
    size_t SlotOf(std::string_view key, size_t hash) const;
    int RowOf(std::string_view key) const;  // -1 when no row has the key
    void GrowIndex(size_t rows);
    // Stores row under key unless the key is taken.
    bool AddRow(std::string_view key, size_t hash, Row row);

    std::vector<Row> rows;
    std::vector<uint64_t> slots;
    std::vector<Parse> parses;
    std::vector<std::unique_ptr<char[]>> chunks;  // the bytes the rows point into
    std::map<std::string, int> columnsByName;
    int columnCount = 0;
    XNCSV_TYPE csvType = XNCSV_COMMA;
};

#pragma GCC visibility pop
