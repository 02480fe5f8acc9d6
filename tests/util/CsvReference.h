// A literal, deliberately slow model of the table parse: after every byte the whole cell text
// is tested for a line end or the separator. The reader must produce the same rows.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace csvref {

struct Table {
    int columnCount = 0;
    std::vector<std::string> names;  // as given on line 1
    std::vector<std::vector<std::string>> rows;
};

inline Table Parse(const std::string& data, int type, Table table = Table()) {
    const std::string separator = type == 1 ? "\t" : type == 2 ? "{@_@}" : ",";
    std::string text;
    std::vector<std::string> row;
    int line = 0;
    bool mark = false;
    auto store = [&](std::vector<std::string> cells) {
        if (cells.empty()) return;
        for (const auto& existing : table.rows) {
            if (existing[0] == cells[0]) return;
        }
        table.rows.push_back(std::move(cells));
    };
    auto pad = [&](std::vector<std::string>& cells) {
        while (static_cast<int>(cells.size()) < table.columnCount) cells.emplace_back();
    };
    auto close = [&](size_t cut) { row.push_back(text.substr(0, text.size() - cut)); };
    auto endLine = [&]() {
        if (line == 0) {
            table.columnCount = static_cast<int>(row.size());
        } else if (line == 1) {
            table.names = row;
        } else {
            pad(row);
            store(row);
        }
        row.clear();
        text.clear();
        ++line;
        mark = true;
    };
    for (char c : data) {
        text += c;
        if (text.find("\r\n") != std::string::npos) {
            close(2);
            endLine();
        } else if (text.find('\n') != std::string::npos) {
            close(1);
            endLine();
        } else if (text.find(separator) != std::string::npos) {
            close(separator.size());
            text.clear();
            mark = false;
        } else {
            mark = false;
        }
    }
    if (!mark) {
        row.push_back(text);
        pad(row);
        store(row);
    }
    return table;
}

}  // namespace csvref
