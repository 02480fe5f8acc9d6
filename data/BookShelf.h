#pragma once
// BookShelf: the word books the player may choose beside the classic bank. Read once from
// "books/manifest.csv" under the resource directory (columns id, title, words, file, extra,
// source, licence; one row a book, in the order the book panel lists them); each book's
// questions load through QusDBase from "books/<file>" and its side table ("books/<extra>",
// columns index_Id, ipa, pos, rank) gives every word's sounds, part of speech and frequency
// rank. A process-wide singleton: Create/share/Destroy. The shelf owns its books; pointers it
// returns live until Destroy().
//
// A book that does not load (a bad file name, a missing or empty file, a word count that
// does not match the manifest, questions not numbered 0 … words − 1) stays on the shelf as
// unavailable, with the reason in Chinese for the panel; the classic bank is not affected.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/QusDBase.h"

class BookShelf {
public:
    static constexpr const char* kManifest = "books/manifest.csv";
    // The built-in book: Data/data_new.csv, not in the manifest.
    static constexpr const char* kClassicId = "classic";
    static constexpr const char* kClassicTitle = "经典";

    // What the side table tells about one word.
    struct WordInfo {
        std::string ipa;  // without slashes; empty when unknown
        std::string pos;  // short tag ("n", "v", "adj"); empty when unknown
        uint32_t rank = 0;
    };

    struct Book {
        std::string id;
        std::string title;
        uint32_t words = 0;  // as the manifest says
        bool available = false;
        std::string reason;  // why it is unavailable; empty when available
        std::unique_ptr<QusDBase> bank;
        std::vector<WordInfo> info;  // by word index; may be shorter than the bank
    };

    // Reads the manifest (a resource name or a full path) and every book; true also when the
    // shelf already exists.
    static bool Create(const std::string& manifest = kManifest);
    static BookShelf* share();
    static void Destroy();

    // Reads `manifest` (a resource name) and the books it lists.
    explicit BookShelf(const std::string& manifest);

    const std::vector<std::unique_ptr<Book>>& Books() const { return books_; }
    // The book with that id, available or not, or null (also for "classic").
    const Book* Find(const std::string& id) const;
    // The book when it is on the shelf and loaded, else null.
    const Book* Available(const std::string& id) const;
    // What the side table holds for a word of a book, or null.
    const WordInfo* Info(const std::string& id, uint32_t word) const;

    // Whether a manifest's file cell is a plain file name this shelf will open.
    static bool IsPlainFileName(const std::string& name);

private:
    void LoadBook(Book& book, const std::string& file, const std::string& extra);

    std::vector<std::unique_ptr<Book>> books_;
};
