/*
 * Builds the shelf once, in the constructor: each accepted manifest row becomes a book, and
 * LoadBook either hands it a checked question bank or leaves it unavailable with a reason. Books
 * are stored in manifest order and found by a linear search on the id. Available builds on Find,
 * and Info on Available, so a book that failed to load never gives word details. The returned
 * pointers stay good because each book has its own allocation and none is removed before the shelf
 * goes.
 */
#include "data/BookShelf.h"

#include <map>
#include <string>

#include "data/ResourceTable.h"

namespace {

BookShelf* instance = nullptr;

const char* const kBooksFolder = "books/";

// Accepts 1 to 64 characters from a-z, 0-9 and '_'. The same rule checks file stems in
// IsPlainFileName, so loosening it here also widens which files can be opened.
bool IsBookId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

bool BookShelf::Create(const std::string& manifest) {
    // While a shelf exists, a second call ignores its manifest; Destroy must run before another
    // one can be read.
    if (!instance) instance = new BookShelf(manifest);
    return true;
}

BookShelf* BookShelf::share() {
    return instance;
}

void BookShelf::Destroy() {
    delete instance;
    instance = nullptr;
}

bool BookShelf::IsPlainFileName(const std::string& name) {
    // Only [a-z0-9_]+.csv: a manifest cell can never reach outside the books folder.
    const std::string suffix = ".csv";
    // The length test comes first because the subtraction in the compare would wrap for a shorter
    // name. It also refuses a bare ".csv", whose stem is empty.
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return IsBookId(name.substr(0, name.size() - suffix.size()));
}

BookShelf::BookShelf(const std::string& manifest) {
    xnCSVReader reader;
    // No manifest: only the classic bank, which is not on the shelf.
    if (!LoadResourceTable(manifest, reader)) return;
    for (int row = 0; row < reader.GetRowCount(); ++row) {
        auto book = std::make_unique<Book>();
        book->id = reader.FindValue(row, "id");
        book->title = reader.FindValue(row, "title");
        book->words = CellToUnsigned(reader.FindValue(row, "words"));
        // These rows vanish without a reason, unlike books that fail to load. Find sees only the
        // rows already stored, so the first of two equal ids wins.
        if (!IsBookId(book->id) || book->id == kClassicId || Find(book->id)) continue;
        if (book->title.empty()) book->title = book->id;
        LoadBook(*book, reader.FindValue(row, "file"), reader.FindValue(row, "extra"));
        books_.push_back(std::move(book));
    }
}

void BookShelf::LoadBook(Book& book, const std::string& file, const std::string& extra) {
    // An empty extra cell is fine, but a badly formed one refuses the whole book, while a
    // well-formed name whose file is missing does not.
    if (!IsPlainFileName(file) || (!extra.empty() && !IsPlainFileName(extra))) {
        book.reason = "文件名不合规";
        return;
    }
    auto bank = std::make_unique<QusDBase>(kBooksFolder + file);
    if (bank->GetCount() == 0) {
        book.reason = "文件缺失或为空";
        return;
    }
    // The bank keeps one question per number, so ten rows with one number repeated count as nine
    // and fail against a manifest that says 10.
    if (book.words == 0 || static_cast<uint32_t>(bank->GetCount()) != book.words) {
        book.reason = "词数与目录不符";
        return;
    }
    // Rounds name words by index: the questions must be numbered 0 … words − 1, so the
    // last number is words − 1 exactly when the count matches and none is missing.
    if (bank->GetAll().rbegin()->first != book.words - 1) {
        // For example, three questions numbered 0, 1 and 3 pass the count check but end at 3
        // instead of 2.
        book.reason = "题目编号不连续";
        return;
    }
    for (const auto& [number, question] : bank->GetAll()) {
        // The range test must stay ahead of Choice, which is then asked only for answers up to 3.
        // Only the right choice needs text here; an empty wrong one passes.
        if (question.question.empty() || question.answer > 3 ||
            question.Choice(question.answer).empty()) {
            book.reason = "第" + std::to_string(number) + "题不完整";
            return;
        }
    }
    if (!extra.empty()) {
        xnCSVReader side;
        // A missing side table only costs the sounds line; the questions still play.
        if (LoadResourceTable(kBooksFolder + extra, side)) {
            // Sized only once the side table has loaded; otherwise info stays empty and Info
            // returns null. Words without a row keep the WordInfo defaults.
            book.info.resize(book.words);
            // Columns found once by name, cells read in place: the table is as long as the
            // book, so this is half the load of a book.
            const std::map<std::string, int>& columns = side.GetColumnNames();
            auto column = [&columns](const char* name) {
                auto it = columns.find(name);
                return it == columns.end() ? -1 : it->second;
            };
            const int word = column("index_Id"), ipa = column("ipa"), pos = column("pos"),
                      rank = column("rank");
            // A missing column (-1) or a row shorter than the header gives null, and that field
            // keeps its value. The pointer refers into the side table, so it is used only within
            // this block.
            auto cell = [](const xnCSV_DATA* row, int at) -> const std::string* {
                return at >= 0 && static_cast<size_t>(at) < row->cells.size() ? &row->cells[at]
                                                                              : nullptr;
            };
            for (int at = 0; at < side.GetRowCount(); ++at) {
                const xnCSV_DATA* row = side.FindValue(at);
                const std::string* number = row ? cell(row, word) : nullptr;
                if (!number) continue;
                const uint32_t index = CellToUnsigned(*number);
                // Keeps the write below inside info, which has exactly book.words entries.
                if (index >= book.words) continue;
                WordInfo& info = book.info[index];
                if (const std::string* text = cell(row, ipa)) info.ipa = *text;
                if (const std::string* text = cell(row, pos)) info.pos = *text;
                if (const std::string* text = cell(row, rank)) info.rank = CellToUnsigned(*text);
            }
        }
    }
    // Reached only when every question check passed, so an available book always has a bank; the
    // early returns leave it null.
    book.bank = std::move(bank);
    book.available = true;
}

const BookShelf::Book* BookShelf::Find(const std::string& id) const {
    for (const auto& book : books_) {
        if (book->id == id) return book.get();
    }
    return nullptr;
}

const BookShelf::Book* BookShelf::Available(const std::string& id) const {
    const Book* book = Find(id);
    return book && book->available ? book : nullptr;
}

const BookShelf::WordInfo* BookShelf::Info(const std::string& id, uint32_t word) const {
    const Book* book = Available(id);
    // Tested against info rather than the word count, because a book without a side table has no
    // entries at all.
    if (!book || word >= book->info.size()) return nullptr;
    return &book->info[word];
}
