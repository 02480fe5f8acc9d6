/*
 * Keeps cards by book and word, changes them through local reviews and copies from the service,
 * and converts the whole store to text and back. Record sets a record's unsent flag, Unsent lists
 * the flagged records, and MarkSent or a matching or later copy in Merge clears the flag. The
 * queries walk the slots of each BookCards and change nothing. Serialize and Parse share one field
 * order, and Record and Merge reject bad book ids and negative times so that the text written can
 * be read again.
 */
#include "learning/Deck.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <utility>

namespace learning {

namespace {

constexpr size_t kMaxBookIdLength = 64;
// Counts the book id and the twelve numbers Serialize writes after it. A new field has to be added
// there, in ParseLine and here together; text with the former count is then refused whole.
constexpr size_t kFieldsPerLine = 13;

// Succeeds only if from_chars consumes the whole field. "12x" stops at the x, "+5" starts with a
// sign from_chars does not take, and 4294967296 overflows a uint32_t, so all three fail. After
// "12x" out already holds 12, so a caller must drop the value on failure.
template <typename Number>
bool ParseNumber(std::string_view field, Number& out) {
    if (field.empty()) return false;
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, out);
    return error == std::errc() && stop == end;
}

// Without a precision, to_chars writes the shortest digits that read back as the same double, so
// stability and difficulty survive saving exactly. That takes at most 24 characters, and an
// int64_t at most 20, so the buffer is always large enough.
template <typename Number>
void AppendNumber(std::string& out, Number value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// Splits one line into exactly kFieldsPerLine fields separated by single spaces.
bool SplitFields(std::string_view line, std::array<std::string_view, kFieldsPerLine>& fields) {
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t space = line.find(' ', start);
        // Tested before the write below, so a fourteenth field returns instead of running past the
        // array. Two spaces in a row yield an empty field, which ParseNumber or IsBookId then
        // refuses.
        if (count == kFieldsPerLine) return false;
        fields[count++] =
            line.substr(start, space == std::string_view::npos ? space : space - start);
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return count == kFieldsPerLine;
}

struct ParsedLine {
    std::string book;
    uint32_t word = 0;
    CardRecord record;
};

std::optional<ParsedLine> ParseLine(std::string_view line) {
    std::array<std::string_view, kFieldsPerLine> f;
    if (!SplitFields(line, f)) return std::nullopt;
    ParsedLine parsed;
    parsed.book = std::string(f[0]);
    if (!Deck::IsBookId(parsed.book)) return std::nullopt;
    Card& card = parsed.record.card;
    // State and unsent are read as plain ints and checked before conversion, so a 7 in the text
    // never becomes a CardState.
    int state = 0;
    int unsent = 0;
    if (!ParseNumber(f[1], parsed.word) || !ParseNumber(f[2], state) ||
        !ParseNumber(f[3], card.step) || !ParseNumber(f[4], card.reps) ||
        !ParseNumber(f[5], card.lapses) || !ParseNumber(f[6], card.stability) ||
        !ParseNumber(f[7], card.difficulty) || !ParseNumber(f[8], card.due) ||
        !ParseNumber(f[9], card.lastReview) || !ParseNumber(f[10], parsed.record.lastWrong) ||
        !ParseNumber(f[11], parsed.record.firstReview) || !ParseNumber(f[12], unsent))
        return std::nullopt;
    if (state < 0 || state > static_cast<int>(CardState::Relearning)) return std::nullopt;
    if (unsent != 0 && unsent != 1) return std::nullopt;
    card.state = static_cast<CardState>(state);
    parsed.record.unsent = unsent == 1;
    if (!IsPlausible(card) || parsed.record.lastWrong < 0 || parsed.record.firstReview < 0)
        return std::nullopt;
    return parsed;
}

}  // namespace

// Leaving out spaces and line ends is what lets Serialize write the id unquoted as the first field
// of a line.
bool Deck::IsBookId(const std::string& book) {
    if (book.empty() || book.size() > kMaxBookIdLength) return false;
    return std::all_of(book.begin(), book.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

const BookCards* Deck::Book(const std::string& book) const {
    const auto it = books_.find(book);
    return it == books_.end() ? nullptr : &it->second;
}

const CardRecord* Deck::Find(const std::string& book, uint32_t word) const {
    const BookCards* cards = Book(book);
    return cards ? cards->Find(word) : nullptr;
}

size_t Deck::size() const {
    size_t total = 0;
    for (const auto& entry : books_) total += entry.second.size();
    return total;
}

void Deck::Record(const std::string& book, uint32_t word, Rating rating, int64_t now,
                  const Fsrs& fsrs) {
    // What Parse would refuse is never stored, so that a saved deck always loads again.
    if (!IsBookId(book) || now < 0) return;
    // May create the book's entry, but a card is always added to a new entry below. Book therefore
    // returns null, not an empty book, for one without cards.
    BookCards& cards = books_[book];
    const size_t slot = cards.SlotOf(word);
    CardRecord record;
    if (slot == BookCards::npos) {
        record.firstReview = now;
    } else {
        // Starting from the stored record carries firstReview and an earlier lastWrong through
        // Replace, which is given the whole record.
        record = cards.RecordAt(slot);
    }
    record.card = fsrs.Review(record.card, rating, now);
    record.unsent = true;
    if (rating == Rating::Again) record.lastWrong = now;
    if (slot == BookCards::npos) {
        cards.Add(word, record);
    } else {
        cards.Replace(slot, record);
    }
}

bool Deck::Merge(const std::string& book, uint32_t word, const Card& remote,
                 int64_t remoteLastWrong) {
    if (!IsBookId(book) || !IsPlausible(remote) || remoteLastWrong < 0) return false;
    BookCards& cards = books_[book];
    const size_t slot = cards.SlotOf(word);
    if (slot == BookCards::npos) {
        CardRecord record;
        record.card = remote;
        record.lastWrong = remoteLastWrong;
        // NewWordsOn will count this card on the day of that review, not on the day it arrived.
        record.firstReview = remote.lastReview;
        cards.Add(word, record);
        return true;
    }
    CardRecord record = cards.RecordAt(slot);
    // The later review wins whole; the two histories are not combined. With ours at 1000, a copy
    // from 900 changes nothing and ours stays unsent. A copy from 1000 that differs also loses,
    // and only an identical one clears the flag below.
    if (remote.lastReview > record.card.lastReview) {
        record.card = remote;
        // Keeps a later wrong answer known only here, since the service's copy may not include it.
        record.lastWrong = std::max(record.lastWrong, remoteLastWrong);
        record.unsent = false;
        cards.Replace(slot, record);
        return true;
    }
    if (remote == record.card && record.unsent) {
        cards.SetUnsent(slot, false);
        return true;
    }
    return false;
}

std::vector<CardRef> Deck::Unsent(size_t max) const {
    std::vector<CardRef> out;
    for (const auto& [book, cards] : books_) {
        // The limit is tested before each slot, so a max of 0 gives an empty list.
        for (size_t slot = 0; slot < cards.size() && out.size() < max; ++slot) {
            const CardRecord& record = cards.RecordAt(slot);
            if (record.unsent)
                out.push_back({book, cards.WordAt(slot), record.card, record.lastWrong});
        }
        if (out.size() >= max) break;
    }
    return out;
}

void Deck::MarkSent(const std::vector<CardRef>& sent) {
    for (const CardRef& ref : sent) {
        const auto it = books_.find(ref.book);
        if (it == books_.end()) continue;
        const size_t slot = it->second.SlotOf(ref.word);
        if (slot == BookCards::npos) continue;
        const Card& card = it->second.RecordAt(slot).card;
        // Comparing reps catches a second review within the same second: lastReview is equal, but
        // reps went from 4 to 5, so the record stays unsent. A failed match leaves the flag alone,
        // and the card is listed again by the next Unsent.
        if (card.lastReview == ref.card.lastReview && card.reps == ref.card.reps)
            it->second.SetUnsent(slot, false);
    }
}

BookProgress Deck::Progress(const std::string& book) const {
    BookProgress progress;
    const BookCards* cards = Book(book);
    if (!cards) return progress;
    for (size_t slot = 0; slot < cards->size(); ++slot) {
        ++progress.seen;
        if (cards->RecordAt(slot).card.stability >= kMasteredStabilityDays) ++progress.mastered;
    }
    return progress;
}

std::vector<uint32_t> Deck::Mistakes(const std::string& book, int64_t now, int64_t window,
                                     size_t limit) const {
    std::vector<std::pair<int64_t, uint32_t>> wrong;
    const BookCards* cards = Book(book);
    if (cards) {
        for (size_t slot = 0; slot < cards->size(); ++slot) {
            const int64_t when = cards->RecordAt(slot).lastWrong;
            // Testing when <= now first skips times in the future and keeps the subtraction from
            // going negative. With now 1000 and a window of 100, a mistake at 900 is listed and
            // one at 899 is not.
            if (when != 0 && when <= now && now - when <= window)
                wrong.emplace_back(when, cards->WordAt(slot));
        }
    }
    const auto recentFirst = [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    };
    // Only the first kept entries need sorting. The default limit is the largest size_t, so kept
    // becomes wrong.size() and everything is sorted.
    const size_t kept = std::min(limit, wrong.size());
    std::partial_sort(wrong.begin(), wrong.begin() + static_cast<std::ptrdiff_t>(kept), wrong.end(),
                      recentFirst);
    std::vector<uint32_t> words;
    words.reserve(kept);
    for (size_t i = 0; i < kept; ++i) words.push_back(wrong[i].second);
    return words;
}

int Deck::NewWordsOn(int64_t dayStart, int64_t dayEnd) const {
    int count = 0;
    for (const auto& entry : books_) {
        const BookCards& cards = entry.second;
        for (size_t slot = 0; slot < cards.size(); ++slot) {
            const int64_t first = cards.RecordAt(slot).firstReview;
            // The end is exclusive, so a card first seen exactly at midnight counts for one of two
            // adjoining days, not both.
            if (first >= dayStart && first < dayEnd) ++count;
        }
    }
    return count;
}

std::string Deck::Serialize() const {
    std::string out = kVersionLine;
    out += '\n';
    for (const auto& [book, cards] : books_) {
        for (size_t slot = 0; slot < cards.size(); ++slot) {
            const CardRecord& record = cards.RecordAt(slot);
            const Card& card = record.card;
            out += book;
            const auto field = [&out](auto value) {
                out += ' ';
                AppendNumber(out, value);
            };
            // The calls from here on must follow the order of f[1] to f[12] in ParseLine. State
            // and unsent are turned into ints because to_chars has no overload for an enum class
            // or a bool.
            field(cards.WordAt(slot));
            field(static_cast<int>(card.state));
            field(card.step);
            field(card.reps);
            field(card.lapses);
            field(card.stability);
            field(card.difficulty);
            field(card.due);
            field(card.lastReview);
            field(record.lastWrong);
            field(record.firstReview);
            field(record.unsent ? 1 : 0);
            out += '\n';
        }
    }
    return out;
}

std::optional<Deck> Deck::Parse(const std::string& text) {
    const std::string_view all(text);
    const std::string_view version(kVersionLine);
    // The size test comes first so that the character after the version can be read. That
    // character must be a line end, which refuses "tesvo-cards 10". The version line alone, with
    // its line end, gives an empty deck.
    if (all.size() <= version.size() || all.substr(0, version.size()) != version ||
        all[version.size()] != '\n')
        return std::nullopt;
    Deck deck;
    size_t start = version.size() + 1;
    while (start < all.size()) {
        const size_t end = all.find('\n', start);
        if (end == std::string_view::npos) return std::nullopt;  // the last line lacks its end
        std::optional<ParsedLine> line = ParseLine(all.substr(start, end - start));
        if (!line) return std::nullopt;
        BookCards& cards = deck.books_[line->book];
        // Cards are collected in a local deck, so a refusal at any line, even the last, hands
        // nothing half loaded to the caller.
        if (cards.SlotOf(line->word) != BookCards::npos) return std::nullopt;
        cards.Add(line->word, line->record);
        start = end + 1;
    }
    return deck;
}

}  // namespace learning
