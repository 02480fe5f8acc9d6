/*
 * Parses delimited text in one forward pass and answers lookups by position, key and column name.
 * Create scans for line feeds and separators, collects cells in a pending row and passes it at
 * each line end to EndLine, which takes the first two lines as headings and stores the later ones.
 * A stored row sits in both rows and rowsByKey under the same pointer, and only rows is used to
 * free it. Set the type before parsing, since the separator is picked once at the start of Create.
 */
#include "util/xnCSVReader.h"

#include <cstdio>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct Separator {
    const char* text;
    int length;
};

Separator SeparatorFor(XNCSV_TYPE type) {
    switch (type) {
        case XNCSV_TAB:
            return {"\t", 1};
        case XNCSV_MARKER:
            return {"{@_@}", 5};
        default:
            return {",", 1};
    }
}

// First LF or byte equal to stop at or after p, or end. Sixteen bytes at a time where the
// machine can compare them at once: cells are short, but tables are large.
const char* FindStop(const char* p, const char* end, char stop) {
#ifdef __SSE2__
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i stops = _mm_set1_epi8(stop);
    // A load reads 16 bytes, so it runs only while that many remain; the byte loop below handles
    // the tail.
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, stops)));
        // Bit i of hits stands for byte i, so the lowest set bit is the first stop: matches at
        // bytes 3 and 9 give p + 3.
        if (hits) return p + __builtin_ctz(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    while (p < end && *p != '\n' && *p != stop) ++p;
    return p;
}

}  // namespace

xnCSVReader::~xnCSVReader() {
    Destroy();
    columnCount = 0;
    csvType = XNCSV_COMMA;
}

char* xnCSVReader::ReadFile(const char* path, int& size) {
    size = 0;
    if (!path) return nullptr;
    FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    char* buffer = nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    // The upper bound keeps the length within the int that size reports. A failed seek leaves
    // length at -1 and so also skips the read.
    if (length > 0 && length <= 0x7fffffffL && std::fseek(file, 0, SEEK_SET) == 0) {
        buffer = new char[length];
        if (std::fread(buffer, 1, length, file) == static_cast<size_t>(length)) {
            size = static_cast<int>(length);
        } else {
            delete[] buffer;
            buffer = nullptr;
        }
    }
    std::fclose(file);
    return buffer;
}

int xnCSVReader::Create(const std::string& path) {
    if (path.empty()) return 0;
    int size = 0;
    char* data = ReadFile(path.c_str(), size);
    if (!data) return 0;
    int result = Create(data, size, path);
    // The cells hold copies of the text, so the buffer can go as soon as parsing ends.
    delete[] data;
    return result;
}

// Each cell ends at the first LF or separator after its start, so scanning forward for those
// gives the same cells as re-testing the growing cell text after every byte, in linear time.
int xnCSVReader::Create(char* data, int size, const std::string& /*name*/) {
    if (!data || size <= 0) return 0;
    const Separator separator = SeparatorFor(csvType);
    const char* const end = data + size;
    const char* cellStart = data;
    const char* p = data;
    // Lines count from 0 in each call, so a further table brings its own two heading lines: they
    // replace the column count and names, while its rows join those already stored.
    int lineNumber = 0;
    xnCSV_DATA* row = new xnCSV_DATA;

    while (p < end) {
        const char* stop = FindStop(p, end, separator.text[0]);
        if (stop == end) break;
        if (*stop == '\n') {
            // Drops the CR of a CR LF pair. The cellStart test keeps stop[-1] inside the current
            // cell, which matters when a line feed is the very first byte.
            const char* cellEnd = (stop > cellStart && stop[-1] == '\r') ? stop - 1 : stop;
            AppendCell(row, cellStart, cellEnd);
            EndLine(row, lineNumber++);
            p = cellStart = stop + 1;
        } else if (separator.length == 1 ||
                   (end - stop >= separator.length &&
                    std::memcmp(stop, separator.text, separator.length) == 0)) {
            AppendCell(row, cellStart, stop);
            p = cellStart = stop + separator.length;
        } else {
            // The first byte of the marker without the rest is ordinary text: only p moves on,
            // cellStart stays. With the marker separator, "a{b{@_@}c" gives the cells "a{b" and
            // "c".
            p = stop + 1;
        }
    }

    // After a final line feed the pending row is empty and is dropped. Otherwise the text from
    // cellStart to the end is the last cell of an unfinished line.
    const bool endsWithLineEnd = end[-1] == '\n';
    if (endsWithLineEnd) {
        delete row;
    } else {
        AppendCell(row, cellStart, end);
        PadRow(row);
        NewAddValue(row);
    }
    return 1;
}

void xnCSVReader::AppendCell(xnCSV_DATA* row, const char* begin, const char* end) const {
    row->cells.emplace_back(begin, end);
}

// Takes row by reference because storing gives the row away, or frees it if its key is taken; the
// caller must go on with a fresh one. The two heading lines only clear and reuse it.
void xnCSVReader::EndLine(xnCSV_DATA*& row, int lineNumber) {
    if (lineNumber == 0) {
        columnCount = static_cast<int>(row->cells.size());
        row->cells.clear();
        return;
    }
    if (lineNumber == 1) {
        TakeColumnNames(*row);
        row->cells.clear();
        return;
    }
    PadRow(row);
    NewAddValue(row);
    row = new xnCSV_DATA;
    if (columnCount > 0) row->cells.reserve(columnCount);
}

// Only lengthens: with columnCount 3, a row of two cells gains an empty third, while a row of four
// keeps its extra cell.
void xnCSVReader::PadRow(xnCSV_DATA* row) const {
    if (static_cast<int>(row->cells.size()) < columnCount) row->cells.resize(columnCount);
}

// Unnamed columns get a name from their zero-based position, and a repeated name keeps its first
// column. "id,,id" maps "id" to 0 and "_col_1" to 1, leaving column 2 without a name.
void xnCSVReader::TakeColumnNames(const xnCSV_DATA& row) {
    columnsByName.clear();
    for (size_t i = 0; i < row.cells.size(); ++i) {
        std::string name = row.cells[i].empty() ? "_col_" + std::to_string(i) : row.cells[i];
        columnsByName.emplace(std::move(name), static_cast<int>(i));
    }
}

// For example, text "abc{@_@}" with cut 5 becomes "abc", which is then appended.
void xnCSVReader::NewGetValue(std::string& text, const int& cut, xnCSV_DATA* row) {
    if (!row || cut < 0 || text.size() < static_cast<size_t>(cut)) return;
    text.resize(text.size() - cut);
    row->cells.push_back(text);
}

bool xnCSVReader::NewAddValue(xnCSV_DATA* row) {
    if (!row) return false;
    if (row->cells.empty()) {
        delete row;
        return false;
    }
    return AddValue(row->cells.front(), row);
}

// Takes over row in both outcomes, so after false the pointer must not be used. The index is set
// before the push, which makes it the row's position in rows.
bool xnCSVReader::AddValue(std::string key, xnCSV_DATA* row) {
    if (!row) return false;
    auto inserted = rowsByKey.emplace(std::move(key), row);
    if (!inserted.second) {
        delete row;
        return false;
    }
    row->index = static_cast<int>(rows.size());
    rows.push_back(row);
    return true;
}

xnCSV_DATA* xnCSVReader::FindValue(int row) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
    return rows[row];
}

xnCSV_DATA* xnCSVReader::FindValue(const std::string& key) {
    auto found = rowsByKey.find(key);
    return found == rowsByKey.end() ? nullptr : found->second;
}

namespace {

// The bound is the row's own cell count, not columnCount, because rows from an earlier parse may
// be shorter than the current headings.
std::string CellOf(const xnCSV_DATA* row, int column) {
    if (!row || column < 0 || column >= static_cast<int>(row->cells.size())) return std::string();
    return row->cells[column];
}

}  // namespace

std::string xnCSVReader::FindValue(int row, const std::string& column) {
    auto found = columnsByName.find(column);
    if (found == columnsByName.end()) return std::string();
    return CellOf(FindValue(row), found->second);
}

std::string xnCSVReader::FindValue(const std::string& key, const std::string& column) {
    auto found = columnsByName.find(column);
    if (found == columnsByName.end()) return std::string();
    return CellOf(FindValue(key), found->second);
}

std::string xnCSVReader::FindValue(int row, int column) {
    return CellOf(FindValue(row), column);
}

// The map is ordered by name, so finding a number takes a walk over all entries.
std::string xnCSVReader::GetColName(int column) {
    for (const auto& entry : columnsByName) {
        if (entry.second == column) return entry.first;
    }
    return std::string();
}

int xnCSVReader::SaveToFile(const std::string& path, char* data, int size) {
    if (path.empty() || !data || size <= 0) return 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(data, 1, size, file) == static_cast<size_t>(size);
    // Buffered bytes may reach the file only at the close, so its result counts towards success
    // too.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 1 : 0;
}

void xnCSVReader::Destroy() {
    for (xnCSV_DATA* row : rows) delete row;
    rows.clear();
    rowsByKey.clear();
    columnsByName.clear();
}
