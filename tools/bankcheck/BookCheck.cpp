/*
 * Walks a shelf of word books and gathers what is wrong as lines of text in one shared list. The
 * manifest is read to its end first, and only rows with a usable id, word count and file names
 * become books to open. A book's question table is then compared with its meanings table, the
 * screen slots and the unfit words, and its side table comes last. The headword map and the scale
 * caches belong to the checker, not to a book, so they carry over and the manifest's order decides
 * which of two books gets the report of a repeated headword.
 */
#include "tools/bankcheck/BookCheck.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "data/QusDBase.h"
#include "data/ResourceTable.h"
#include "tools/bankcheck/BankCheck.h"
#include "tools/bankcheck/QuizTextFit.h"
#include "util/xnCSVReader.h"

namespace {

using Problems = std::vector<std::string>;

// The spellings a "pos" cell may have. The match is exact, so "N" or "n." is refused, and so is an
// empty cell.
const std::set<std::string> kPartsOfSpeech = {"n",    "v",    "adj",  "adv",  "num",
                                              "pron", "prep", "conj", "intj", "x"};

// Digits only, with no sign, blank or point. The limit of nine digits keeps the value at 999999999
// or less, which fits a 32-bit int, so std::stoi cannot throw on a cell that passed.
bool IsPlainNumber(const std::string& cell) {
    if (cell.empty() || cell.size() > 9) return false;
    for (char c : cell) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A name the manifest may give: letters, digits, '_', '-' and '.', not starting with '.', so
// that it always names a file inside the books folder.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name) {
        // The ranges are compared directly, which does not depend on the locale and refuses the
        // bytes of non-ASCII letters whether char is signed or not.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// The id becomes part of a file name (ReadMeanings adds "_meanings.csv"), so this rule also keeps
// that path inside the folder. "Book-1" fails on both the capital and the hyphen.
bool IsBookId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Length of the UTF-8 sequence starting at `at`, or 0 when it is not well formed.
size_t Utf8Length(const std::string& text, size_t at) {
    // Where char is signed, a byte such as 0xe4 would be negative and pass for ASCII in the
    // comparisons below without this cast.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    if (lead < 0x80) return 1;
    // 0x80..0xbf are continuation bytes, 0xc0 and 0xc1 could only begin overlong forms, and leads
    // above 0xf4 lie past U+10FFFF, so these all end in the 0. Example: e4 b8 ad has lead e4,
    // length 3 and two bytes of the form 10xxxxxx, which gives 3.
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4;
    else
        return 0;
    // A sequence cut off by the end of the text. This has to come before the loop, which reads up
    // to three bytes ahead.
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
    }
    return length;
}

// Control characters (a line break only ends a line) and broken UTF-8, line by line.
void CheckRawText(const std::string& path, Problems& out) {
    // Binary mode hands over the bytes as stored, so a carriage return is seen and reported as
    // control character 13. A file that does not open gives no bytes and so no line here.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int line = 1;
    // The header has no step: each branch moves `at` on by itself, and a new branch must do so too
    // or the loop never ends.
    for (size_t at = 0; at < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c == '\n') {
            ++line;
            ++at;
            continue;
        }
        if (c < 0x20 || c == 0x7f) {
            out.push_back(path + ": line " + std::to_string(line) + ": control character " +
                          std::to_string(c));
            ++at;
            continue;
        }
        const size_t length = Utf8Length(bytes, at);
        if (length == 0) {
            out.push_back(path + ": line " + std::to_string(line) + ": broken UTF-8");
            // Moves on by one byte only, so that good text right after the fault is still read.
            // One broken sequence can give several lines: e4 b8 before a line break is reported
            // once for e4 and once for b8.
            ++at;
            continue;
        }
        at += length;
    }
}

// Empty items are dropped, so "a//b" gives {a, b} and an empty cell gives an empty set. Blanks
// around an item are kept and count in later comparisons.
std::set<std::string> SplitMeanings(const std::string& cell) {
    std::set<std::string> out;
    std::stringstream in(cell);
    std::string item;
    while (std::getline(in, item, '/')) {
        if (!item.empty()) out.insert(item);
    }
    return out;
}

// One manifest row. In the rows ReadManifest returns, `words` is above 0 and `file` and `extra`
// are bare names still to be joined to the folder.
struct Book {
    std::string id;
    int words = 0;
    std::string file;
    std::string extra;
};

// Keeps pointers and a reference to the caller's objects, which must outlive it. It is meant for
// one Run: a second one would find the headwords of the first still in the map and report them as
// repeated.
class ShelfChecker {
public:
    ShelfChecker(const std::string& directory, const QuizTextFit* fit,
                 const std::set<std::string>* unfit, Problems& out)
        : directory_(directory), fit_(fit), unfit_(unfit), out_(out) {}

    void Run() {
        const std::string manifest = directory_ + "/manifest.csv";
        CheckRawText(manifest, out_);
        for (const Book& book : ReadManifest(manifest)) CheckBook(book);
    }

private:
    void Add(const std::string& file, const std::string& where, const std::string& what) {
        out_.push_back(file + ": " + where + ": " + what);
    }

    std::vector<Book> ReadManifest(const std::string& path) {
        std::vector<Book> books;
        xnCSVReader reader;
        // Returning no books here makes Run stop after this one line.
        if (!LoadResourceTable(path, reader)) {
            Add(path, "file", "missing or empty");
            return books;
        }
        for (const char* column : {"id", "title", "words", "file", "extra", "source", "licence"}) {
            if (reader.GetColumnNames().count(column) == 0)
                Add(path, "header", std::string("no column \"") + column + "\"");
        }
        std::set<std::string> ids;
        for (int row = 0; row < reader.GetRowCount(); ++row) {
            Book book;
            book.id = reader.FindValue(row, "id");
            const std::string where = "row " + std::to_string(row) + " (\"" + book.id + "\")";
            const std::string words = reader.FindValue(row, "words");
            book.file = reader.FindValue(row, "file");
            book.extra = reader.FindValue(row, "extra");
            // A fault does not end the row, so one pass lists all its problems, but a row that
            // loses this flag is not opened as a book.
            bool usable = true;
            // The insert in the second test runs only for an id that passed the first. The
            // earliest row claims the id even if its other cells make it unusable.
            if (!IsBookId(book.id) || book.id == "classic") {
                Add(path, where, "id is not [a-z0-9_]+ or is the classic bank's");
                usable = false;
            } else if (!ids.insert(book.id).second) {
                Add(path, where, "id repeats an earlier row");
                usable = false;
            }
            // The digit test must come first, since std::stoi throws on a cell without a number.
            // "000" passes it and is caught by the comparison with 0.
            if (!IsPlainNumber(words) || std::stoi(words) == 0) {
                Add(path, where, "words \"" + words + "\" is not a positive number");
                usable = false;
            } else {
                book.words = std::stoi(words);
            }
            for (const std::string* name : {&book.file, &book.extra}) {
                if (!IsPlainFileName(*name)) {
                    Add(path, where, "\"" + *name + "\" is not a file name inside the folder");
                    usable = false;
                }
            }
            // These cells are only reported when empty; the book is still checked.
            for (const char* column : {"title", "source", "licence"}) {
                if (reader.FindValue(row, column).empty())
                    Add(path, where, std::string(column) + " is empty");
            }
            if (usable) books.push_back(book);
        }
        return books;
    }

    void CheckBook(const Book& book) {
        const std::string path = directory_ + "/" + book.file;
        CheckRawText(path, out_);
        // The count from the manifest replaces the default of 60, so a book with 100 words must
        // have the questions 0..99.
        const Problems tableProblems = CheckQuestionTable(path, book.words);
        out_.insert(out_.end(), tableProblems.begin(), tableProblems.end());
        const QusDBase bank(path);
        // Also tells of surplus questions, for example 105 in the bank where the manifest says
        // 100.
        if (bank.GetCount() != book.words) {
            Add(path, "file",
                std::to_string(bank.GetCount()) + " questions where the manifest says " +
                    std::to_string(book.words));
        }
        const auto meanings = ReadMeanings(book);
        for (const auto& [number, question] : bank.GetAll()) {
            const std::string where =
                "question " + std::to_string(number) + " (\"" + question.question + "\")";
            // emplace leaves an existing entry alone and returns it, so `seen` is the first place
            // that asked the word, in this book or an earlier one, and a third use is reported
            // against that first place too.
            auto [seen, added] = headwords_.emplace(question.question, book.id + " " + where);
            if (!added) Add(path, where, "the headword is asked already in " + seen->second);
            CheckMeanings(path, where, question, meanings, number);
            CheckFit(path, where, question);
            CheckUnfit(path, where, question);
        }
        CheckSideTable(book);
    }

    // The file name comes from the book's id, not from a manifest column. On failure the map is
    // empty, so CheckMeanings then reports each question as having no row as well.
    std::map<uint32_t, std::set<std::string>> ReadMeanings(const Book& book) {
        std::map<uint32_t, std::set<std::string>> meanings;
        const std::string path = directory_ + "/" + book.id + "_meanings.csv";
        xnCSVReader reader;
        if (!LoadResourceTable(path, reader) || reader.GetColumnNames().count("meanings") == 0) {
            Add(path, "file", "missing, empty or without a \"meanings\" column");
            return meanings;
        }
        CheckRawText(path, out_);
        for (int row = 0; row < reader.GetRowCount(); ++row) {
            // Assignment, not insertion: of two rows with the same number the later one counts.
            meanings[CellToUnsigned(reader.FindValue(row, "index_Id"))] =
                SplitMeanings(reader.FindValue(row, "meanings"));
        }
        return meanings;
    }

    // Makes sure a question has exactly one defensible answer. With meanings "A/B", answer 0 and
    // the choices A, C, B, D, choice 0 is found as it should be, and choice 2 is reported because
    // B is also a meaning.
    void CheckMeanings(const std::string& path, const std::string& where, const QusData& question,
                       const std::map<uint32_t, std::set<std::string>>& meanings, uint32_t number) {
        const auto found = meanings.find(number);
        if (found == meanings.end()) {
            Add(path, where, "no row in the meanings table");
            return;
        }
        if (question.answer > 3) return;  // reported by the table check
        if (found->second.count(question.Choice(question.answer)) == 0)
            Add(path, where, "the right choice is not among the word's meanings");
        for (uint32_t c = 0; c < 4; ++c) {
            if (c != question.answer && found->second.count(question.Choice(c)) != 0) {
                Add(path, where,
                    "wrong choice " + std::to_string(c) + " \"" + question.Choice(c) +
                        "\" is a meaning of the word");
            }
        }
    }

    void CheckFit(const std::string& path, const std::string& where, const QusData& question) {
        if (!fit_) return;
        // Questions and choices have separate caches because the same text gets a different scale
        // in the other font size and slot.
        const float scale = Cached(questionScales_, question.question,
                                   [&](const std::string& t) { return fit_->QuestionScale(t); });
        // Exactly the least scale still passes; 0.55 is reported as "55 %".
        if (scale < QuizTextFit::kLeastQuestionScale)
            Add(path, where, "the question is shrunk to " + Percent(scale) + " to fit its line");
        for (uint32_t c = 0; c < 4; ++c) {
            const std::string& choice = question.Choice(c);
            const float s = Cached(choiceScales_, choice,
                                   [&](const std::string& t) { return fit_->ChoiceScale(t); });
            if (s < QuizTextFit::kLeastChoiceScale) {
                Add(path, where,
                    "choice " + std::to_string(c) + " \"" + choice + "\" is shrunk to " +
                        Percent(s) + " to fit its cloud");
            }
        }
    }

    void CheckUnfit(const std::string& path, const std::string& where, const QusData& question) {
        if (!unfit_) return;
        // The whole text is looked up, so a longer text that merely contains a listed word does
        // not match.
        if (unfit_->count(question.question) != 0) Add(path, where, "the headword is unfit");
        for (uint32_t c = 0; c < 4; ++c) {
            if (unfit_->count(question.Choice(c)) != 0) {
                Add(path, where,
                    "choice " + std::to_string(c) + " \"" + question.Choice(c) + "\" is unfit");
            }
        }
    }

    // Measuring builds and lays out a label, so each distinct text is measured once and the scale
    // is reused, also across books.
    template <typename Measure>
    static float Cached(std::map<std::string, float>& cache, const std::string& text,
                        Measure measure) {
        auto found = cache.find(text);
        if (found == cache.end()) found = cache.emplace(text, measure(text)).first;
        return found->second;
    }

    // Rounds to the nearest percent, so a question at 0.597 is reported as "60 %" although it is
    // below the limit of 0.6.
    static std::string Percent(float scale) {
        return std::to_string(std::lround(scale * 100)) + " %";
    }

    void CheckSideTable(const Book& book) {
        const std::string path = directory_ + "/" + book.extra;
        CheckRawText(path, out_);
        xnCSVReader reader;
        if (!LoadResourceTable(path, reader)) {
            Add(path, "file", "missing or empty");
            return;
        }
        for (const char* column : {"index_Id", "ipa", "pos", "rank"}) {
            if (reader.GetColumnNames().count(column) == 0)
                Add(path, "header", std::string("no column \"") + column + "\"");
        }
        std::set<uint32_t> numbers;
        for (int row = 0; row < reader.GetRowCount(); ++row) {
            const std::string index = reader.FindValue(row, "index_Id");
            const std::string where =
                "row " + std::to_string(row) + " (index_Id \"" + index + "\")";
            // Only plain digits reach the conversion. The cast keeps the value because
            // ReadManifest lets through positive counts only. With 100 words, 99 is accepted and
            // 100 is reported and left out of the count.
            if (!IsPlainNumber(index) ||
                CellToUnsigned(index) >= static_cast<uint32_t>(book.words)) {
                Add(path, where, "index_Id is not a question of the book");
                continue;
            }
            // A set, so that a repeated number cannot stand in for a missing one: with 3 words,
            // the rows 0, 1, 1 count as 2.
            numbers.insert(CellToUnsigned(index));
            if (reader.FindValue(row, "ipa").empty()) Add(path, where, "no IPA");
            if (kPartsOfSpeech.count(reader.FindValue(row, "pos")) == 0)
                Add(path, where, "pos \"" + reader.FindValue(row, "pos") + "\" is not known");
            if (!IsPlainNumber(reader.FindValue(row, "rank")))
                Add(path, where, "rank \"" + reader.FindValue(row, "rank") + "\" is not a number");
        }
        // The numbers are distinct and below book.words, so equal counts mean that every question
        // has its row.
        if (static_cast<int>(numbers.size()) != book.words) {
            Add(path, "file",
                std::to_string(numbers.size()) + " words where the book has " +
                    std::to_string(book.words));
        }
    }

    std::string directory_;
    const QuizTextFit* fit_;
    const std::set<std::string>* unfit_;
    Problems& out_;
    // Headword to the book id and question that asked it first.
    std::map<std::string, std::string> headwords_;
    std::map<std::string, float> questionScales_;
    std::map<std::string, float> choiceScales_;
};

}  // namespace

std::vector<std::string> CheckBookShelf(const std::string& booksDirectory, const QuizTextFit* fit,
                                        const std::set<std::string>* unfit) {
    Problems problems;
    // The temporary checker lives to the end of this statement, and its caches and headwords go
    // with it.
    ShelfChecker(booksDirectory, fit, unfit, problems).Run();
    return problems;
}
