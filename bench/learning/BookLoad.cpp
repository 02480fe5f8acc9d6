// Loading a word book of 5,000 words (its questions and its side table, as the shelf loads
// them) against loading the classic bank, per question: the five committed books are joined
// into one in a throw-away resource folder, and both are read 200 times side by side.

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "bench/learning/Figures.h"
#include "data/BookShelf.h"
#include "data/QusDBase.h"
#include "engine/FileUtils.h"

namespace learning_bench {

namespace {

constexpr int kRounds = 200;
const char* const kBands[] = {"band1", "band2", "band3", "band4", "band5"};

// Appends a table's data rows with their first cell (the word number) moved by `offset`.
void AppendShifted(const std::string& path, uint32_t offset, std::ostream& out, bool header) {
    // Word numbers stay distinct across the joined books only while the offsets keep their ranges
    // apart; nothing here checks for a clash.
    std::ifstream in(path);
    std::string line;
    for (int number = 0; std::getline(in, line); ++number) {
        // The first two lines of a table are its column types and column names, so only the first
        // table's pair is written and the joined file keeps a single heading.
        if (number < 2) {
            if (header) out << line << '\n';
            continue;
        }
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        // With an offset of 2000, a row "17,a,b" becomes "2017,a,b": the rest is copied from the
        // comma on, unchanged. std::stoul throws if the first cell does not start with a number.
        out << std::stoul(line.substr(0, comma)) + offset << line.substr(comma) << '\n';
    }
}

// Gives the mean over all rounds, not the best one, so a single slow round raises the result by a
// 200th of its excess.
double MicrosEach(const std::function<void()>& load) {
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) load();
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / kRounds;
}

}  // namespace

Figures BookLoad() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceDirectory("Data");
    // Taken before the resource root is switched below, so it keeps pointing at the committed
    // tables.
    const std::string source = files->getResourceRoot() + "/Data/";
    char pattern[] = "/tmp/tesvo-bench-book-XXXXXX";
    if (!mkdtemp(pattern)) return {{"book load: no temporary folder"}, {}};
    const std::string root = pattern;
    std::filesystem::create_directories(root + "/Data/books");
    std::filesystem::copy_file(source + QusDBase::kFileName, root + "/Data/" + QusDBase::kFileName);
    uint32_t words = 0;
    {
        // Both streams live in this block so that they are flushed and closed before the shelf
        // reads the files.
        std::ofstream bank(root + "/Data/books/big.csv");
        std::ofstream side(root + "/Data/books/big_words.csv");
        for (size_t i = 0; i < std::size(kBands); ++i) {
            const std::string band = source + "books/" + kBands[i];
            AppendShifted(band + ".csv", words, bank, i == 0);
            AppendShifted(band + "_words.csv", words, side, i == 0);
            // The books get offsets 0, 1000, 2000, 3000 and 4000, the same for a book's questions
            // and its side table so that their numbers still match. The final 5000 is the word
            // count written to the manifest.
            words += 1000;
        }
        std::ofstream(root + "/Data/books/manifest.csv")
            << "string,string,int,string,string,string,string\n"
               "id,title,words,file,extra,source,licence\n"
               "big,五千词,"
            << words << ",big.csv,big_words.csv,s,l\n";
    }
    const std::string previousRoot = files->getResourceRoot();
    files->setResourceRoot(root);

    int bookQuestions = 0, classicQuestions = 0;
    // One warm-up each, so the first read does not pay for the file cache.
    BookShelf warm(BookShelf::kManifest);
    // Each round builds the shelf anew, so reading the manifest and destroying the shelf are timed
    // along with the book itself.
    const double book = MicrosEach([&] {
        BookShelf shelf(BookShelf::kManifest);
        const BookShelf::Book* loaded = shelf.Available("big");
        bookQuestions = loaded ? loaded->bank->GetCount() : 0;
    });
    const double classic = MicrosEach([&] {
        QusDBase bank(QusDBase::kFileName);
        classicQuestions = bank.GetCount();
    });
    // The root is put back before the folder goes, so later benchmarks in this process do not look
    // in a deleted place.
    files->setResourceRoot(previousRoot);
    std::filesystem::remove_all(root);
    // Also keeps the divisions below from dividing by zero.
    if (bookQuestions == 0 || classicQuestions == 0)
        return {{"book load: the joined book or the classic bank did not load"}, {}};

    // Dividing by the question count makes banks of different sizes comparable: 10,000 us for
    // 5,000 questions is 2 us each.
    const double bookEach = book / bookQuestions, classicEach = classic / classicQuestions;
    char line[256], ratio[256];
    std::snprintf(line, sizeof line,
                  "loading a %d-word book with its side table = %.2f ms (%.3f us a question); "
                  "the classic bank of %d = %.3f ms (%.3f us a question)",
                  bookQuestions, book / 1000, bookEach, classicQuestions, classic / 1000,
                  classicEach);
    std::snprintf(ratio, sizeof ratio,
                  "ratio book_load ours/classic_bank = %.3f (ours %.3f us a question, anchor "
                  "%.3f us a question; target <= 1.5)",
                  bookEach / classicEach, bookEach, classicEach);
    return {{line}, {ratio}};
}

}  // namespace learning_bench
