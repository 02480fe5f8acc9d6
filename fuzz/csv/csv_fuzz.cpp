// Fuzzes the table parse for all three separator kinds. The first byte picks the kind, the rest
// is the table. Short inputs are also checked against the byte-wise model of the parse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/util/CsvReference.h"
#include "util/xnCSVReader.h"

// Parses the input with the reader, then checks that its lookups by column, index and first cell
// agree with each other, and finally compares small tables cell by cell with the reference parse.
// Any disagreement aborts, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // A first byte of 7 gives kind 1.
    const int type = data[0] % 3;
    std::string table(reinterpret_cast<const char*>(data + 1), size - 1);

    xnCSVReader reader;
    reader.SetType(static_cast<XNCSV_TYPE>(type));
    const int created =
        reader.Create(table.empty() ? nullptr : &table[0], static_cast<int>(table.size()), "fuzz");
    // Only an empty table may be refused; any other bytes must parse.
    if (created != (table.empty() ? 0 : 1)) std::abort();

    for (const auto& name : reader.GetColumnNames()) {
        (void)reader.FindValue(0, name.first);
        if (reader.GetColName(name.second).empty()) std::abort();
    }
    for (int i = 0; i < reader.GetRowCount(); ++i) {
        xnCSV_DATA* row = reader.FindValue(i);
        if (!row || row->index != i || row->cells.empty()) std::abort();
        // Holds only if no two stored rows share a first cell.
        if (reader.FindValue(row->cells[0]) != row) std::abort();
        if (reader.FindValue(i, static_cast<int>(row->cells.size()) - 1) != row->cells.back()) {
            std::abort();
        }
    }

    if (!table.empty() && table.size() <= 512) {
        const csvref::Table expected = csvref::Parse(table, type);
        if (expected.columnCount != reader.GetColumnCount()) std::abort();
        if (static_cast<int>(expected.rows.size()) != reader.GetRowCount()) std::abort();
        for (size_t i = 0; i < expected.rows.size(); ++i) {
            // The row counts already match, so this lookup finds a row.
            if (reader.FindValue(static_cast<int>(i))->cells != expected.rows[i]) std::abort();
        }
    }
    return 0;
}
