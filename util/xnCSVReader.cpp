/*
 * Loads separated-text tables into rows indexed by their first cell and hands out cells on
 * request. Create keeps the bytes in chunks; ParseOwned records where each row lies, and AddRow
 * enters its key in slots, a hash table of row numbers. Rows and their keys point into chunks, so
 * those bytes must outlive them. Cells splits a row into an xnCSV_DATA at the first request, while
 * CellOf can read one cell without doing so. A further Create adds to the rows already there, and
 * a key already present keeps its first row.
 */
#include "util/xnCSVReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "util/detail/CsvLine.h"

using tesvo::util::CsvSeparator;
using tesvo::util::CsvSeparatorFor;
using tesvo::util::FindCsvSeparator;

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
    // An empty file gives null just as an unreadable one does. The upper bound keeps the length
    // within the int that size returns.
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
    chunks.emplace_back(data);
    ParseOwned(data, static_cast<size_t>(size));
    return 1;
}

int xnCSVReader::Create(char* data, int size, const std::string& /*name*/) {
    if (!data || size <= 0) return 0;
    // Copied because the rows go on pointing into the bytes after this call; the caller may reuse
    // its buffer.
    chunks.emplace_back(new char[size]);
    std::memcpy(chunks.back().get(), data, size);
    ParseOwned(chunks.back().get(), static_cast<size_t>(size));
    return 1;
}

// Lines end at LF (a CR before it is not part of the line); the last line may have no LF.
// Line 0 gives the column count, line 1 the names; every other line is a row, and so is a
// last line without LF, whatever its number. Rows are filed in small batches whose key slots
// are fetched ahead: in a big table each slot is a cache miss otherwise.
void xnCSVReader::ParseOwned(const char* data, size_t size) {
    const char* const end = data + size;
    // The rows and the key index are sized once: a row per line at most.
    size_t lines = 1;
    // Counts one more than the LFs, for a last line without one: "a\nb" gives 2. At the end of the
    // data memchr gets length 0 and finds nothing.
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p) {
        ++lines;
    }
    const size_t needed = rows.size() + lines;
    if (needed > rows.capacity())
        rows.reserve(std::max(needed, rows.capacity() + rows.capacity() / 2));
    // Growing up front keeps AddRow from rebuilding slots in the middle of a batch, which would
    // waste the prefetches.
    GrowIndex(needed);
    const CsvSeparator separator = CsvSeparatorFor(csvType);
    uint32_t parse = kKeyOnly;
    struct Line {
        const char* begin;
        const char* end;
        std::string_view key;
        size_t hash;
    };
    constexpr int kBatch = 64;
    Line batch[kBatch];
    int batched = 0;
    auto file = [&] {
        for (int i = 0; i < batched; ++i) {
            const Line& line = batch[i];
            AddRow(line.key, line.hash,
                   {line.begin, static_cast<uint32_t>(line.end - line.begin), parse, nullptr});
        }
        batched = 0;
    };
    auto store = [&](const char* begin, const char* lineEnd) {
        if (parse == kKeyOnly) {
            parse = static_cast<uint32_t>(parses.size());
            parses.push_back({csvType, columnCount});
        }
        const char* keyEnd = FindCsvSeparator(begin, lineEnd, separator);
        Line& line = batch[batched++];
        line = {begin, lineEnd, {begin, static_cast<size_t>(keyEnd - begin)}, 0};
        line.hash = HashOf(line.key);
        __builtin_prefetch(&slots[line.hash & (slots.size() - 1)]);
        if (batched == kBatch) file();
    };
    int lineNumber = 0;
    for (const char* p = data; p < end; ++lineNumber) {
        const char* lineFeed = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!lineFeed) {
            store(p, end);
            break;
        }
        // The test against p keeps an empty line from looking at the byte before its start.
        const char* lineEnd = lineFeed > p && lineFeed[-1] == '\r' ? lineFeed - 1 : lineFeed;
        if (lineNumber == 0) {
            int cells = 0;
            tesvo::util::ForEachCsvCell(p, lineEnd, separator,
                                        [&](const char*, const char*) { ++cells; });
            columnCount = cells;
        } else if (lineNumber == 1) {
            std::vector<std::string_view> names;
            tesvo::util::ForEachCsvCell(p, lineEnd, separator, [&](const char* b, const char* e) {
                names.emplace_back(b, static_cast<size_t>(e - b));
            });
            columnsByName = tesvo::util::CsvColumnNames(names);
        } else {
            // A blank line is stored too, under the empty key; further blank lines are then
            // dropped as duplicates.
            store(p, lineEnd);
        }
        p = lineFeed + 1;
    }
    // Files the rows left over from the last, partly filled batch.
    file();
}

std::string_view xnCSVReader::KeyOf(const Row& row) const {
    // A row from AddValue keeps just its key's bytes, so the whole stretch is the key, even if it
    // contains a separator.
    if (row.parse == kKeyOnly) return LineOf(row);
    const char* end = row.begin + row.length;
    return {
        row.begin,
        static_cast<size_t>(
            FindCsvSeparator(row.begin, end, CsvSeparatorFor(parses[row.parse].type)) - row.begin)};
}

size_t xnCSVReader::HashOf(std::string_view key) {
    return std::hash<std::string_view>()(key);
}

// A slot holds 32 bits of the key's hash in its high half and the row number + 1 in its low
// half: probes compare hashes and read a row's bytes only when the hashes agree.
uint64_t xnCSVReader::SlotValue(size_t hash, size_t row) {
    // The + 1 keeps a taken slot from ever being 0, the mark of an empty one: row 0 is stored as
    // 1.
    return static_cast<uint64_t>(hash >> 32 ^ hash) << 32 | static_cast<uint64_t>(row + 1);
}

// Gives the slot that holds the key, or the empty one where it belongs. slots must not be empty,
// and its size must be a power of two for the mask to work. With 16 slots, a probe at 15 goes on
// at 0; it ends because GrowIndex leaves at least half of them free.
size_t xnCSVReader::SlotOf(std::string_view key, size_t hash) const {
    const uint64_t tag = SlotValue(hash, 0) & ~0xffffffffull;
    const size_t mask = slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint64_t taken = slots[slot];
        if (taken == 0) return slot;
        // Different keys can share a hash tag, so the key's bytes decide.
        if ((taken & ~0xffffffffull) == tag && KeyOf(rows[(taken & 0xffffffffu) - 1]) == key)
            return slot;
    }
}

int xnCSVReader::RowOf(std::string_view key) const {
    if (slots.empty()) return -1;
    const uint64_t found = slots[SlotOf(key, HashOf(key))];
    return found == 0 ? -1 : static_cast<int>((found & 0xffffffffu) - 1);
}

// At most half the slots in use, so that a probe ends soon.
void xnCSVReader::GrowIndex(size_t rowCount) {
    // Doubling from 16 keeps the size a power of two: 8 rows fit in 16 slots, 9 need 32.
    size_t wanted = 16;
    while (wanted < 2 * rowCount) wanted *= 2;
    if (wanted <= slots.size()) return;
    // A key's place depends on the table size, so the rows are entered anew. Their hashes are
    // worked out again because a slot keeps just 32 mixed bits.
    slots.assign(wanted, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string_view key = KeyOf(rows[i]);
        const size_t hash = HashOf(key);
        slots[SlotOf(key, hash)] = SlotValue(hash, i);
    }
}

bool xnCSVReader::AddRow(std::string_view key, size_t hash, Row row) {
    // Must come before the search, since a rebuild would make the slot found useless.
    GrowIndex(rows.size() + 1);
    const size_t slot = SlotOf(key, hash);
    // The earlier row wins. row.data is not freed here, so a caller passing one must rule out a
    // duplicate key first, as AddValue does.
    if (slots[slot] != 0) return false;
    slots[slot] = SlotValue(hash, rows.size());
    rows.push_back(row);
    return true;
}

// The row number must be in range. The result belongs to the reader until Destroy, and its address
// stays the same while rows grows.
xnCSV_DATA* xnCSVReader::Cells(int row) {
    Row& stored = rows[row];
    if (stored.data) return stored.data;
    auto* data = new xnCSV_DATA;
    // Rows from AddValue have returned above with their data; their kKeyOnly is no index into
    // parses.
    const Parse& parse = parses[stored.parse];
    data->cells.reserve(std::max(parse.padTo, 1));
    const char* begin = stored.begin;
    tesvo::util::ForEachCsvCell(
        begin, begin + stored.length, CsvSeparatorFor(parse.type),
        [&](const char* b, const char* e) { data->cells.emplace_back(b, e); });
    // Short lines are filled up with empty cells: with 3 columns, "7,x" becomes "7", "x", "".
    // Longer lines keep their extra cells.
    if (static_cast<int>(data->cells.size()) < parse.padTo) data->cells.resize(parse.padTo);
    data->index = row;
    stored.data = data;
    return data;
}

// Drops the last cut bytes from the caller's text itself, then appends what is left as a cell:
// "12;" with cut 1 adds "12". A cut longer than the text changes nothing.
void xnCSVReader::NewGetValue(std::string& text, const int& cut, xnCSV_DATA* row) {
    if (!row || cut < 0 || text.size() < static_cast<size_t>(cut)) return;
    text.resize(text.size() - cut);
    row->cells.push_back(text);
}

// Takes ownership of the row, using its first cell as the key. After false the row has been
// deleted and must not be used.
bool xnCSVReader::NewAddValue(xnCSV_DATA* row) {
    if (!row) return false;
    if (row->cells.empty()) {
        delete row;
        return false;
    }
    return AddValue(row->cells.front(), row);
}

// The key's bytes are kept by the reader, like a parse's.
bool xnCSVReader::AddValue(std::string key, xnCSV_DATA* row) {
    if (!row) return false;
    // Checked before anything is stored, so that a refused row leaves no key bytes behind and is
    // deleted exactly once.
    if (RowOf(key) >= 0) {
        delete row;
        return false;
    }
    chunks.emplace_back(new char[std::max<size_t>(key.size(), 1)]);
    std::memcpy(chunks.back().get(), key.data(), key.size());
    row->index = static_cast<int>(rows.size());
    const std::string_view kept(chunks.back().get(), key.size());
    AddRow(kept, HashOf(kept),
           {chunks.back().get(), static_cast<uint32_t>(key.size()), kKeyOnly, row});
    return true;
}

xnCSV_DATA* xnCSVReader::FindValue(int row) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
    return Cells(row);
}

xnCSV_DATA* xnCSVReader::FindValue(const std::string& key) {
    const int row = RowOf(key);
    return row < 0 ? nullptr : Cells(row);
}

// From the cells when they were made (they may have been changed), else from the bytes.
std::string xnCSVReader::CellOf(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0) return std::string();
    const Row& stored = rows[row];
    if (stored.data) {
        const auto& cells = stored.data->cells;
        return column < static_cast<int>(cells.size()) ? cells[column] : std::string();
    }
    const CsvSeparator separator = CsvSeparatorFor(parses[stored.parse].type);
    const char* const end = stored.begin + stored.length;
    const char* begin = stored.begin;
    for (int c = 0;; ++c) {
        const char* stop = FindCsvSeparator(begin, end, separator);
        if (c == column) return std::string(begin, stop);
        if (stop == end) return std::string();  // a padded cell, or none
        begin = stop + separator.length;
    }
}

// An unknown column, a row out of range and an empty cell all give the same empty string.
std::string xnCSVReader::FindValue(int row, const std::string& column) {
    auto found = columnsByName.find(column);
    if (found == columnsByName.end()) return std::string();
    return CellOf(row, found->second);
}

std::string xnCSVReader::FindValue(const std::string& key, const std::string& column) {
    auto found = columnsByName.find(column);
    if (found == columnsByName.end()) return std::string();
    const int row = RowOf(key);
    return row < 0 ? std::string() : CellOf(row, found->second);
}

std::string xnCSVReader::FindValue(int row, int column) {
    return CellOf(row, column);
}

// Searches by number through a map ordered by name. A repeated name is known by its first column
// alone: with names "id,x,x", column 2 gives an empty string.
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
    // Buffered bytes may be written as late as fclose, so its result counts towards success too.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 1 : 0;
}

// Ends the life of every xnCSV_DATA that FindValue returned. csvType and columnCount stay as they
// are, and with slots empty RowOf answers -1 until rows are added again.
void xnCSVReader::Destroy() {
    for (Row& row : rows) delete row.data;
    rows.clear();
    slots.clear();
    parses.clear();
    chunks.clear();
    columnsByName.clear();
}
