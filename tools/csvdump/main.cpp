// csvdump [--comma|--tab|--marker] FILE
// Parses FILE as the game reads its tables and prints, one JSON object per line, the header
// {"columns": N, "names": {...}} and then every stored row in order. Exit status: 0 when
// printed, 1 when the file cannot be read, 2 for a wrong command line.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/csvdump/JsonText.h"
#include "util/xnCSVReader.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: csvdump [--comma|--tab|--marker] FILE\n");
    return 2;
}

void PrintHeader(const xnCSVReader& reader) {
    std::string line =
        "{\"columns\": " + std::to_string(reader.GetColumnCount()) + ", \"names\": {";
    bool first = true;
    for (const auto& name : reader.GetColumnNames()) {
        if (!first) line += ", ";
        first = false;
        line += JsonString(name.first) + ": " + std::to_string(name.second);
    }
    line += "}}\n";
    std::fputs(line.c_str(), stdout);
}

void PrintRow(const xnCSV_DATA& row) {
    std::string line = "{\"index\": " + std::to_string(row.index) + ", \"key\": " +
                       JsonString(row.cells.empty() ? std::string() : row.cells[0]) +
                       ", \"cells\": [";
    for (size_t i = 0; i < row.cells.size(); ++i) {
        if (i > 0) line += ", ";
        line += JsonString(row.cells[i]);
    }
    line += "]}\n";
    std::fputs(line.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    XNCSV_TYPE type = XNCSV_COMMA;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--comma") == 0) {
            type = XNCSV_COMMA;
        } else if (std::strcmp(argv[i], "--tab") == 0) {
            type = XNCSV_TAB;
        } else if (std::strcmp(argv[i], "--marker") == 0) {
            type = XNCSV_MARKER;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return Usage();
        } else if (!path) {
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (!path) return Usage();

    struct stat status;
    int size = 0;
    char* data = nullptr;
    const bool regular = stat(path, &status) == 0 && S_ISREG(status.st_mode);
    if (regular && status.st_size > 0) data = xnCSVReader::ReadFile(path, size);
    if (!regular || (status.st_size > 0 && !data)) {
        std::fprintf(stderr, "csvdump: cannot read %s\n", path);
        return 1;
    }

    xnCSVReader reader;
    reader.SetType(type);
    (void)reader.Create(data, size, path);  // an empty file gives an empty table
    delete[] data;
    PrintHeader(reader);
    for (int i = 0; i < reader.GetRowCount(); ++i) PrintRow(*reader.FindValue(i));
    return std::fflush(stdout) == 0 ? 0 : 1;
}
