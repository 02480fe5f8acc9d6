/*
 * Checks the question table and the gift table and returns the problems found as text lines; an
 * empty list means none were found. Each check makes two passes. CheckRawRows first looks at the
 * cells as written, since a converted number no longer shows what was in the file. Then the table
 * is loaded through QusDBase or GiftDataBase and each expected number is looked up and its content
 * judged. A table that can't be loaded ends the check after the first pass.
 */
#include "tools/bankcheck/BankCheck.h"

#include <map>

#include "data/GiftDataBase.h"
#include "data/QusDBase.h"
#include "data/ResourceTable.h"
#include "engine/FileUtils.h"
#include "util/xnCSVReader.h"

namespace {

using Problems = std::vector<std::string>;

// What the bank's strtoul-style conversion reads without loss: digits only (a sign when
// allowed). Anything else is read as a different number than written.
bool IsPlainNumber(const std::string& cell, bool allowSign) {
    size_t at = 0;
    if (allowSign && !cell.empty() && (cell[0] == '-' || cell[0] == '+')) at = 1;
    // Rejects an empty cell and a lone sign, which the loop below would accept because it would
    // never run.
    if (at == cell.size()) return false;
    for (; at < cell.size(); ++at) {
        if (cell[at] < '0' || cell[at] > '9') return false;
    }
    return true;
}

// Writes into the caller's list through a reference, so that list must outlive the reporter.
class Reporter {
public:
    Reporter(const std::string& path, Problems& out) : path_(path), out_(out) {}
    void Add(const std::string& where, const std::string& what) {
        out_.push_back(path_ + ": " + where + ": " + what);
    }

private:
    std::string path_;
    Problems& out_;
};

// Rows count from 0 among the rows the reader kept, so this is not a line number in the file; the
// quoted index_Id helps to find the line.
std::string RowName(xnCSVReader& reader, int row) {
    return "row " + std::to_string(row) + " (index_Id \"" + reader.FindValue(row, "index_Id") +
           "\")";
}

// Data lines in the file: every line after the two header lines, the last one also without
// a line end.
int CountDataLines(const std::string& path) {
    std::vector<unsigned char> bytes;
    eng::FileUtils::getInstance()->getFileData(path, "rb", bytes);
    int lines = 0;
    for (unsigned char byte : bytes) lines += byte == '\n';
    // Three data lines without a final line end hold 4 line ends with the headers; this adds the
    // fifth line, and 5 - 2 gives 3.
    if (!bytes.empty() && bytes.back() != '\n') ++lines;
    return lines > 2 ? lines - 2 : 0;
}

// Raw-cell checks shared by both tables; returns false when the table cannot be read at all.
bool CheckRawRows(const std::string& path, const std::vector<std::string>& columns,
                  const std::vector<std::string>& numberColumns,
                  const std::vector<bool>& signAllowed, Reporter& report) {
    xnCSVReader reader;
    if (!LoadResourceTable(path, reader)) {
        report.Add("file", "missing or empty");
        return false;
    }
    const auto& names = reader.GetColumnNames();
    for (const std::string& column : columns) {
        if (names.find(column) == names.end()) report.Add("header", "no column \"" + column + "\"");
    }
    // The reader's row count leaves out the lines it dropped, so the difference from the file's
    // own count reveals them: 10 lines and 9 rows mean one was lost.
    const int dropped = CountDataLines(path) - reader.GetRowCount();
    if (dropped > 0) {
        report.Add("file", std::to_string(dropped) +
                               " data line(s) never read: their first cell repeats an earlier "
                               "line's");
    }
    std::map<uint32_t, int> firstRowOfNumber;
    for (int row = 0; row < reader.GetRowCount(); ++row) {
        const xnCSV_DATA* data = reader.FindValue(row);
        // Only surplus cells are reported here, as an extra separator pushes the later texts into
        // the wrong columns.
        if (static_cast<int>(data->cells.size()) > reader.GetColumnCount()) {
            report.Add(RowName(reader, row), std::to_string(data->cells.size()) + " cells where " +
                                                 std::to_string(reader.GetColumnCount()) +
                                                 " are expected (a separator inside a text?)");
        }
        for (size_t c = 0; c < numberColumns.size(); ++c) {
            const std::string cell = reader.FindValue(row, numberColumns[c]);
            if (!IsPlainNumber(cell, signAllowed[c])) {
                report.Add(RowName(reader, row),
                           numberColumns[c] + " \"" + cell + "\" is not a number");
            }
        }
        const uint32_t number = CellToUnsigned(reader.FindValue(row, "index_Id"));
        // Compares converted numbers, not texts, so cells spelled differently can still clash. The
        // first row stays in the map: if rows 2, 5 and 9 share a number, both 5 and 9 are reported
        // against 2.
        auto [it, added] = firstRowOfNumber.emplace(number, row);
        if (!added) {
            report.Add(RowName(reader, row), "number " + std::to_string(number) + " repeats " +
                                                 RowName(reader, it->second) +
                                                 "; this row is never used");
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> CheckQuestionTable(const std::string& path, int questionCount) {
    Problems problems;
    Reporter report(path, problems);
    if (!CheckRawRows(path, {"index_Id", "answer", "question", "ans0", "ans1", "ans2", "ans3"},
                      {"index_Id", "answer"}, {false, false}, report)) {
        return problems;
    }
    const QusDBase bank(path);
    // Numbers run from 0 to questionCount - 1; rows numbered higher get only the raw checks.
    for (int number = 0; number < questionCount; ++number) {
        const QusData* q = bank.GetQus(number);
        const std::string where = "question " + std::to_string(number);
        if (!q) {
            report.Add(where, "missing");
            continue;
        }
        if (q->question.empty()) report.Add(where, "empty question text");
        if (q->answer > 3) report.Add(where, "answer " + std::to_string(q->answer) + " is not 0-3");
        for (uint32_t a = 0; a < 4; ++a) {
            if (q->Choice(a).empty())
                report.Add(where, "choice " + std::to_string(a) + " is empty");
            // Starting at a + 1 compares each pair once, six in all, so three equal choices give
            // three messages.
            for (uint32_t b = a + 1; b < 4; ++b) {
                // Empty choices are skipped because each was already reported on its own.
                if (!q->Choice(a).empty() && q->Choice(a) == q->Choice(b)) {
                    report.Add(where, "choices " + std::to_string(a) + " and " + std::to_string(b) +
                                          " are both \"" + q->Choice(a) + "\"");
                }
            }
        }
    }
    return problems;
}

std::vector<std::string> CheckGiftTable(const std::string& path) {
    Problems problems;
    Reporter report(path, problems);
    // Only count may carry a sign, so a negative count passes here as a number and is left to the
    // test on the loaded gift.
    if (!CheckRawRows(path, {"index_Id", "type", "count"}, {"index_Id", "type", "count"},
                      {false, false, true}, report)) {
        return problems;
    }
    const GiftDataBase table(path);
    for (int month = 0; month < kBankMonthCount; ++month) {
        const GiftData* gift = table.GetGift(month);
        const std::string where = "month " + std::to_string(month);
        if (!gift) {
            report.Add(where, "missing");
            continue;
        }
        // An unknown kind is reported alone, since what its count means is not known. An item pack
        // is exempt from the count test.
        if (!gift->IsKnownKind()) {
            report.Add(where, "kind " + std::to_string(gift->type) + " is not 0-4");
        } else if (gift->type != GiftData::kItemPack && gift->count <= 0) {
            report.Add(where, "count " + std::to_string(gift->count) + " gives nothing");
        }
    }
    return problems;
}
