#pragma once
// Deck: one player's cards, keyed by (book id, word index), with what the game and the sync
// with the service need around them: the last wrong answer, whether the service has the
// latest review, progress, mistakes and the day's new words. The deck owns its records;
// pointers it returns stay valid until the deck is next changed.
//
// Cards for words a book no longer has are kept (and saved) like any other; the round
// composer ignores them.
//
// Text form (Serialize / Parse): the line "tesvo-cards 1", then one line per card, each
// ended by '\n', thirteen fields separated by one space:
//   book word state step reps lapses stability difficulty due lastReview lastWrong
//   firstReview unsent
// book is [a-z0-9_]{1,64}; word a decimal uint32; state 0…3; step, reps, lapses decimal
// int32; stability and difficulty decimal numbers; the times decimal int64; unsent 0 or 1.
// Parse refuses the whole text on any deviation (another version, a missing or extra field,
// a sign or a space too many, a number out of range, an implausible card, a card twice).

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "learning/BookCards.h"
#include "learning/Card.h"
#include "learning/CardRecord.h"
#include "learning/Fsrs.h"

namespace learning {

class Deck {
public:
    using CardRecord = learning::CardRecord;
    using CardRef = learning::CardRef;
    using BookProgress = learning::BookProgress;

    static constexpr int64_t kDefaultMistakeWindow = 30 * 86400;
    static constexpr const char* kVersionLine = "tesvo-cards 1";

    const CardRecord* Find(const std::string& book, uint32_t word) const;
    // Applies a review at `now`: the card's first review when the word has none. Marks the
    // record unsent; an Again also sets lastWrong.
    void Record(const std::string& book, uint32_t word, Rating rating, int64_t now,
                const Fsrs& fsrs);
    // Takes the service's copy of a card when its review is later than ours (or ours is
    // missing); the merged record counts as sent. A copy equal to ours acknowledges ours.
    // An implausible card or book id is ignored. Returns whether the record changed.
    bool Merge(const std::string& book, uint32_t word, const Card& remote, int64_t remoteLastWrong);

    // Up to `max` records the service has not acknowledged, books in id order.
    std::vector<CardRef> Unsent(size_t max) const;
    // The service stored these: each record counts as sent unless it was reviewed again
    // since the list was made.
    void MarkSent(const std::vector<CardRef>& sent);

    BookProgress Progress(const std::string& book) const;
    // Words whose last wrong answer lies within `window` before `now` (inclusive), most
    // recent first (ties by word); at most `limit` of them.
    std::vector<uint32_t> Mistakes(const std::string& book, int64_t now,
                                   int64_t window = kDefaultMistakeWindow,
                                   size_t limit = static_cast<size_t>(-1)) const;
    // Cards first reviewed in [dayStart, dayEnd), over every book.
    int NewWordsOn(int64_t dayStart, int64_t dayEnd) const;

    // The cards of one book, or null when the player has none there.
    const BookCards* Book(const std::string& book) const;
    size_t size() const;

    std::string Serialize() const;
    static std::optional<Deck> Parse(const std::string& text);

    // Book ids the deck accepts: [a-z0-9_]{1,64}.
    static bool IsBookId(const std::string& book);

private:
    std::map<std::string, BookCards, std::less<>> books_;
};

}  // namespace learning
