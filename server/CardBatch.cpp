/*
 * Converts between the card lines sent over the network and the records the store keeps. The line
 * format itself belongs to the learning library; this code splits a batch into lines, enforces the
 * batch rules and copies fields both ways. A field added to one copy function must be added to the
 * other, or it is lost on a round trip.
 */
#include "server/CardBatch.h"

#include <set>
#include <utility>

#include "learning/CardLine.h"

namespace {

StoredCard ToStored(const learning::CardRef& ref) {
    StoredCard card;
    card.book = ref.book;
    card.word = static_cast<int32_t>(ref.word);
    card.stability = ref.card.stability;
    card.difficulty = ref.card.difficulty;
    card.due = ref.card.due;
    card.lastReview = ref.card.lastReview;
    card.reps = ref.card.reps;
    card.lapses = ref.card.lapses;
    card.step = ref.card.step;
    card.state = static_cast<int32_t>(ref.card.state);
    card.lastWrong = ref.lastWrong;
    return card;
}

learning::CardRef ToLine(const StoredCard& card) {
    learning::CardRef ref;
    ref.book = card.book;
    ref.word = static_cast<uint32_t>(card.word);
    ref.card.stability = card.stability;
    ref.card.difficulty = card.difficulty;
    ref.card.due = card.due;
    ref.card.lastReview = card.lastReview;
    ref.card.reps = card.reps;
    ref.card.lapses = card.lapses;
    ref.card.step = card.step;
    ref.card.state = static_cast<learning::CardState>(card.state);
    ref.lastWrong = card.lastWrong;
    return ref;
}

}  // namespace

bool IsValidBookId(const std::string& book) {
    return learning::IsCardLineBookId(book);
}

bool ParseCardBatch(const std::string& text, size_t maxCards, std::vector<StoredCard>& out) {
    out.clear();
    std::vector<StoredCard> cards;
    std::set<std::pair<std::string, int32_t>> seen;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Every line needs its line break, the last one too. The count is checked before parsing:
        // with maxCards 200, a 201st line fails here even if it is well formed.
        if (end == std::string::npos || cards.size() == maxCards) return false;
        learning::CardRef line;
        if (!learning::ReadCardLine(text.substr(start, end - start), line)) return false;
        StoredCard card = ToStored(line);
        // The same word number in two different books is no duplicate, as the key holds both.
        if (!seen.emplace(card.book, card.word).second) return false;
        cards.push_back(std::move(card));
        start = end + 1;
    }
    // Handed over only once every line has passed, so a failed batch leaves out empty.
    out = std::move(cards);
    return true;
}

std::string CardLine(const StoredCard& card) {
    return learning::WriteCardLine(ToLine(card));
}
