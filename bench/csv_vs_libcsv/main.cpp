// bench_csv_vs_libcsv: the CSV readers on generated comma tables (10 columns of UTF-8 text).
//  - A 100 MB file summarised (cells counted, their bytes added up) by xnCSVStream and by
//    libcsv as its users use it: the file read in blocks, callbacks that collect nothing.
//    Time and peak memory, each side in a fresh process of its own (this program again).
//  - The same file loaded into xnCSVReader: its peak memory against the file's size.
//  - A 50 MB table in memory parsed by xnCSVReader (every row's cells made) and by libcsv
//    collecting every cell, and the reader's time on 10 MB against 50 MB (linear growth).
#include <csv.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "util/xnCSVReader.h"
#include "util/xnCSVStream.h"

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

// The table loaded and every row's cells made, as collecting them all costs.
long ParseOurs(std::string& table, double& ms) {
    auto* reader = new xnCSVReader;
    const Clock::time_point began = Clock::now();
    if (!reader->Create(&table[0], static_cast<int>(table.size()), "bench")) std::abort();
    long cells = 0;
    for (int i = 0; i < reader->GetRowCount(); ++i) cells += reader->FindValue(i)->cells.size();
    ms = Milliseconds(began);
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

// What a summarising side reports.
struct Summary {
    double ms = 0;
    long cells = 0;
    long bytes = 0;
    double peakMB = 0;  // the side's process at its largest
};

// Cells of the data rows (from line 2 on) and their bytes.
struct Counts {
    long cells = 0;
    long bytes = 0;
    long row = 0;
};

void CountCell(void*, size_t length, void* data) {
    auto* counts = static_cast<Counts*>(data);
    if (counts->row < 2) return;
    ++counts->cells;
    counts->bytes += static_cast<long>(length);
}

void CountRowEnd(int, void* data) {
    ++static_cast<Counts*>(data)->row;
}

Counts SummariseWithLibcsv(const char* path) {
    Counts counts;
    struct csv_parser parser;
    csv_init(&parser, 0);
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return counts;
    std::vector<char> block(64 * 1024);
    size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
        csv_parse(&parser, block.data(), got, CountCell, CountRowEnd, &counts);
    }
    csv_fini(&parser, CountCell, CountRowEnd, &counts);
    csv_free(&parser);
    std::fclose(file);
    return counts;
}

Counts SummariseWithStream(const char* path) {
    Counts counts;
    xnCSVStream rows;
    if (!rows.Open(path)) return counts;
    while (rows.Next()) {
        for (const std::string_view cell : rows.Cells()) {
            ++counts.cells;
            counts.bytes += static_cast<long>(cell.size());
        }
    }
    return counts;
}

Counts LoadTable(const char* path) {
    Counts counts;
    xnCSVReader table;
    if (!table.Create(path)) return counts;
    counts.cells = long(table.GetRowCount()) * table.GetColumnCount();
    counts.bytes = static_cast<long>(table.FindValue(table.GetRowCount() - 1, 0).size());
    return counts;
}

// The side's own process: prints "ms cells bytes".
int RunSide(const std::string& side, const char* path) {
    const Clock::time_point began = Clock::now();
    const Counts counts = side == "stream"   ? SummariseWithStream(path)
                          : side == "libcsv" ? SummariseWithLibcsv(path)
                                             : LoadTable(path);
    std::printf("%.3f %ld %ld\n", Milliseconds(began), counts.cells, counts.bytes);
    return 0;
}

// Runs a side in a fresh process and takes its peak memory from the system.
Summary Measure(const char* self, const char* side, const std::string& path) {
    Summary summary;
    int out[2];
    if (pipe(out) != 0) return summary;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(self, self, "--side", side, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char text[256] = {};
    size_t length = 0;
    ssize_t got = 0;
    while (length + 1 < sizeof text &&
           (got = read(out[0], text + length, sizeof text - 1 - length)) > 0)
        length += static_cast<size_t>(got);
    close(out[0]);
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    if (std::sscanf(text, "%lf %ld %ld", &summary.ms, &summary.cells, &summary.bytes) != 3)
        summary.ms = -1;
    summary.peakMB = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
    return summary;
}

bool WriteTable(const std::string& path, const std::string& table) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(table.data(), 1, table.size(), file) == table.size();
    return std::fclose(file) == 0 && written;
}

// Best time and largest peak of `runs` runs.
Summary MeasureBest(const char* self, const char* side, const std::string& path, int runs) {
    Summary total = Measure(self, side, path);
    for (int i = 1; i < runs; ++i) {
        const Summary next = Measure(self, side, path);
        total.ms = std::min(total.ms, next.ms);
        total.peakMB = std::max(total.peakMB, next.peakMB);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--side") == 0) return RunSide(argv[2], argv[3]);

    char folder[] = "/tmp/tesvo-csvbench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string path = std::string(folder) + "/table.csv";
    if (!WriteTable(path, GenerateTable(100u << 20, 11))) return 1;
    const double fileMB = double(std::filesystem::file_size(path)) / 1048576.0;
    SummariseWithLibcsv(path.c_str());  // into the page cache
    const Summary stream = MeasureBest(argv[0], "stream", path, 3);
    const Summary libcsv = MeasureBest(argv[0], "libcsv", path, 3);
    const Summary loader = MeasureBest(argv[0], "loader", path, 3);
    std::filesystem::remove_all(folder);
    if (stream.ms < 0 || libcsv.ms < 0 || loader.ms < 0 || stream.cells != libcsv.cells ||
        stream.bytes != libcsv.bytes || loader.cells != libcsv.cells) {
        std::printf(
            "the sides disagree: stream %ld cells %ld bytes, libcsv %ld cells %ld bytes, "
            "table %ld cells\n",
            stream.cells, stream.bytes, libcsv.cells, libcsv.bytes, loader.cells);
        return 1;
    }
    std::printf("file: %.1f MB, %ld cells; best time and largest peak of 3 runs per side\n", fileMB,
                stream.cells);
    std::printf(
        "streaming summary: xnCSVStream %.1f ms, peak %.1f MB; libcsv %.1f ms, peak %.1f MB\n",
        stream.ms, stream.peakMB, libcsv.ms, libcsv.peakMB);
    std::printf("stream peak above libcsv's: %+.1f MB (target <= 4 MB)\n",
                stream.peakMB - libcsv.peakMB);
    std::printf("table load: %.1f ms, peak %.1f MB for a %.1f MB file\n", loader.ms, loader.peakMB,
                fileMB);
    std::printf("ratio csv_table_memory peak/file = %.2f (ours %.1f MB, anchor %.1f MB)\n",
                loader.peakMB / fileMB, loader.peakMB, fileMB);

    const int runs = 5;
    std::string large = GenerateTable(50u << 20, 7);
    std::string small = GenerateTable(10u << 20, 7);
    std::printf("table: %.1f MB, %d columns; small table %.1f MB; best of %d runs\n",
                large.size() / 1048576.0, kColumns, small.size() / 1048576.0, runs);

    double ms = 0;
    const long oursCells = ParseOurs(large, ms);
    const long anchorCells = ParseLibcsv(large, ms);
    if (oursCells != anchorCells) {
        std::printf("cell counts differ: ours %ld, libcsv %ld\n", oursCells, anchorCells);
        return 1;
    }
    const double ours = Best(runs, [&](double& t) { ParseOurs(large, t); });
    const double anchor = Best(runs, [&](double& t) { ParseLibcsv(large, t); });
    // Linearity: the table loader on each size in a fresh process, so that both pay for fresh
    // memory (in one process the smaller table reuses what the allocator kept from the larger
    // one's run and reads as faster than it is).
    char sizes[] = "/tmp/tesvo-csvbench-XXXXXX";
    if (!mkdtemp(sizes)) return 1;
    const std::string smallPath = std::string(sizes) + "/small.csv";
    const std::string largePath = std::string(sizes) + "/large.csv";
    if (!WriteTable(smallPath, small) || !WriteTable(largePath, large)) return 1;
    const Summary smallLoad = MeasureBest(argv[0], "loader", smallPath, runs);
    const Summary largeLoad = MeasureBest(argv[0], "loader", largePath, runs);
    std::filesystem::remove_all(sizes);
    const double sizeRatio = static_cast<double>(large.size()) / small.size();
    const double timeRatio = largeLoad.ms / smallLoad.ms;
    std::printf("cells: %ld each\n", oursCells);
    std::printf(
        "linearity: %.1f MB in %.1f ms, %.1f MB in %.1f ms: time ratio %.2f for size "
        "ratio %.2f (%s)\n",
        small.size() / 1048576.0, smallLoad.ms, large.size() / 1048576.0, largeLoad.ms, timeRatio,
        sizeRatio,
        std::abs(timeRatio / sizeRatio - 1.0) <= 0.10 ? "linear within 10%" : "NOT within 10%");
    std::printf("ratio csv_collecting ours/libcsv = %.3f (ours %.1f ms, anchor %.1f ms)\n",
                ours / anchor, ours, anchor);
    std::printf("ratio csv_stream ours/libcsv = %.3f (ours %.1f ms, anchor %.1f ms)\n",
                stream.ms / libcsv.ms, stream.ms, libcsv.ms);
    return 0;
}
