// The cells of one line of the table dialect, shared by the table loader (xnCSVReader) and
// the row-by-row reader (xnCSVStream): where the separators are and what a line's cells and
// column names are. A line here is its bytes without the line end (a CR before the LF is
// already taken off).
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tesvo::util {

struct CsvSeparator {
    const char* text;
    size_t length;
};

// Separator codes as XNCSV_TYPE numbers them: 1 a tab, 2 the marker, anything else a comma.
inline CsvSeparator CsvSeparatorFor(int type) {
    switch (type) {
        case 1:
            return {"\t", 1};
        case 2:
            return {"{@_@}", 5};
        default:
            return {",", 1};
    }
}

// The first separator at or after p, or end.
inline const char* FindCsvSeparator(const char* p, const char* end, CsvSeparator separator) {
    while (p < end) {
        const void* hit = std::memchr(p, separator.text[0], static_cast<size_t>(end - p));
        if (!hit) return end;
        p = static_cast<const char*>(hit);
        if (separator.length == 1 || (static_cast<size_t>(end - p) >= separator.length &&
                                      std::memcmp(p, separator.text, separator.length) == 0)) {
            return p;
        }
        ++p;
    }
    return end;
}

// Calls cell(begin, end) for every cell of the line in order; a line always has one at least.
template <typename Cell>
void ForEachCsvCell(const char* begin, const char* end, CsvSeparator separator, Cell&& cell) {
    for (;;) {
        const char* stop = FindCsvSeparator(begin, end, separator);
        cell(begin, stop);
        if (stop == end) return;
        begin = stop + separator.length;
    }
}

// The names of line 1 mapped to their column numbers: an empty name becomes "_col_<i>", the
// first of two equal names wins.
inline std::map<std::string, int> CsvColumnNames(const std::vector<std::string_view>& cells) {
    std::map<std::string, int> names;
    for (size_t i = 0; i < cells.size(); ++i) {
        std::string name = cells[i].empty() ? "_col_" + std::to_string(i) : std::string(cells[i]);
        names.emplace(std::move(name), static_cast<int>(i));
    }
    return names;
}

}  // namespace tesvo::util
