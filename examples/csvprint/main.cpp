// csvprint: prints a table the way the CSV reader sees it.
//   csvprint [--tab|--marker] FILE
// First the column count and the column names (lines 0 and 1 of the file), then one line per
// stored row: its cells joined by " | ". Exit status 0, 1 when the file cannot be read, 2 for
// a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "util/xnCSVReader.h"

int main(int argc, char** argv) {
    XNCSV_TYPE type = XNCSV_COMMA;
    int arg = 1;
    if (argc > 2 && std::strcmp(argv[1], "--tab") == 0) type = XNCSV_TAB, ++arg;
    if (argc > 2 && std::strcmp(argv[1], "--marker") == 0) type = XNCSV_MARKER, ++arg;
    if (argc - arg != 1) {
        std::fprintf(stderr, "usage: csvprint [--tab|--marker] FILE\n");
        return 2;
    }
    xnCSVReader table;
    table.SetType(type);
    if (!table.Create(argv[arg])) {
        std::fprintf(stderr, "csvprint: cannot read %s\n", argv[arg]);
        return 1;
    }
    std::printf("columns: %d\n", table.GetColumnCount());
    std::string names;
    for (int c = 0; c < table.GetColumnCount(); ++c)
        names += (c ? " | " : "") + table.GetColName(c);
    std::printf("names: %s\n", names.c_str());
    for (int r = 0; r < table.GetRowCount(); ++r) {
        std::string line;
        const xnCSV_DATA* row = table.FindValue(r);
        for (size_t c = 0; c < row->cells.size(); ++c) line += (c ? " | " : "") + row->cells[c];
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
