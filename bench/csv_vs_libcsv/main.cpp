// bench_csv_vs_libcsv: parses the same generated comma table (10 columns of UTF-8 text) with
// xnCSVReader and with libcsv, both collecting every cell into strings, then checks that the
// reader's time grows linearly with the input (10 MB against 50 MB).
#include <csv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "util/xnCSVReader.h"

namespace {

// The table's first line spells out its ten ones by hand and must change together with this.
const int kColumns = 10;

// Words of Latin letters and of Chinese characters; no separators, quotes or blanks at the
// ends, so that both parsers see the same cells.
std::string GenerateTable(size_t bytes, unsigned seed) {
    static const char* const kWords[] = {"apple",
                                         "river",
                                         "\xE8\x8B\xB9\xE6\x9E\x9C",
                                         "\xE6\xB2\xB3\xE6\xB5\x81",
                                         "stone",
                                         "\xE5\xAD\xA6\xE4\xB9\xA0",
                                         "x",
                                         "long-word_42"};
    // The same seed gives the same words, so the small table is a prefix of the large one and both
    // have the same mix of cells.
    std::mt19937 random(seed);
    std::string table = "1,1,1,1,1,1,1,1,1,1\n";
    for (int c = 0; c < kColumns; ++c) table += (c ? ",col" : "col") + std::to_string(c);
    table += '\n';
    table.reserve(bytes + 256);
    // The size is checked only between rows, so the table ends with a whole row, a little past
    // `bytes`.
    for (long row = 0; table.size() < bytes; ++row) {
        table += std::to_string(row);
        for (int c = 1; c < kColumns; ++c) {
            table += ',';
            const int words = 1 + static_cast<int>(random() % 3);
            for (int w = 0; w < words; ++w) {
                if (w) table += ' ';
                // The 8 is the length of kWords and must follow it.
                table += kWords[random() % 8];
            }
        }
        table += '\n';
    }
    return table;
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Only Create is timed; allocating the reader, counting the cells and deleting it stay outside the
// clock.
long ParseOurs(std::string& table, double& ms) {
    auto* reader = new xnCSVReader;
    const Clock::time_point began = Clock::now();
    reader->Create(&table[0], static_cast<int>(table.size()), "bench");
    ms = Milliseconds(began);
    long cells = 0;
    for (int i = 0; i < reader->GetRowCount(); ++i) cells += reader->FindValue(i)->cells.size();
    delete reader;
    return cells;
}

struct Collected {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
};

// The cell is copied by its length: libcsv reuses its buffer for the next cell and does not
// promise a closing zero.
void OnCell(void* text, size_t length, void* data) {
    static_cast<Collected*>(data)->row.emplace_back(static_cast<const char*>(text), length);
}

void OnRowEnd(int, void* data) {
    auto* collected = static_cast<Collected*>(data);
    collected->rows.push_back(std::move(collected->row));
    // A moved-from vector has no specified content, so a fresh one takes its place, with room
    // reserved again for the next row.
    collected->row = std::vector<std::string>();
    collected->row.reserve(kColumns);
}

long ParseLibcsv(const std::string& table, double& ms) {
    auto* collected = new Collected;
    struct csv_parser parser;
    csv_init(&parser, 0);
    const Clock::time_point began = Clock::now();
    csv_parse(&parser, table.data(), table.size(), OnCell, OnRowEnd, collected);
    // Hands over a last row that has no newline. It belongs to the parse, so it is timed too.
    csv_fini(&parser, OnCell, OnRowEnd, collected);
    ms = Milliseconds(began);
    csv_free(&parser);
    long cells = 0;
    // Starts at 2 to leave out the two header lines; the total must cover the same rows as
    // ParseOurs for the comparison in main.
    for (size_t i = 2; i < collected->rows.size(); ++i) cells += collected->rows[i].size();
    delete collected;
    return cells;
}

// Keeps the fastest run, because other load on the machine can only add time. `parse` reports its
// own time through the reference, so its setup and cleanup do not count. With no runs the result
// would be the starting 1e30.
template <typename Parse>
double Best(int runs, Parse parse) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        double ms = 0;
        parse(ms);
        best = std::min(best, ms);
    }
    return best;
}

}  // namespace

int main() {
    const int runs = 5;
    // The shift by 20 counts in units of 1048576 bytes, the same unit the printout divides by.
    std::string large = GenerateTable(50u << 20, 7);
    std::string small = GenerateTable(10u << 20, 7);
    std::printf("table: %.1f MB, %d columns; small table %.1f MB; best of %d runs\n",
                large.size() / 1048576.0, kColumns, small.size() / 1048576.0, runs);

    double ms = 0;
    // Both parsers must find the same number of cells before their times are worth comparing; the
    // times of these two calls are dropped.
    const long oursCells = ParseOurs(large, ms);
    const long anchorCells = ParseLibcsv(large, ms);
    if (oursCells != anchorCells) {
        std::printf("cell counts differ: ours %ld, libcsv %ld\n", oursCells, anchorCells);
        return 1;
    }
    const double ours = Best(runs, [&](double& t) { ParseOurs(large, t); });
    const double anchor = Best(runs, [&](double& t) { ParseLibcsv(large, t); });
    const double oursSmall = Best(runs, [&](double& t) { ParseOurs(small, t); });
    const double sizeRatio = static_cast<double>(large.size()) / small.size();
    // For linear growth this comes close to sizeRatio, about 5. A time ratio of 5.4 is 8% off and
    // passes as linear, while 5.6 is 12% off and does not. The verdict is only printed and leaves
    // the exit status alone.
    const double timeRatio = ours / oursSmall;
    std::printf("cells: %ld each\n", oursCells);
    std::printf(
        "linearity: %.1f MB in %.1f ms, %.1f MB in %.1f ms: time ratio %.2f for size "
        "ratio %.2f (%s)\n",
        small.size() / 1048576.0, oursSmall, large.size() / 1048576.0, ours, timeRatio, sizeRatio,
        std::abs(timeRatio / sizeRatio - 1.0) <= 0.10 ? "linear within 10%" : "NOT within 10%");
    // Below 1 means that xnCSVReader was the faster one.
    std::printf("ratio csv ours/libcsv = %.3f (ours %.1f ms, anchor %.1f ms)\n", ours / anchor,
                ours, anchor);
    return 0;
}
