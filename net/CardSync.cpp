#include "net/CardSync.h"

#include <charconv>
#include <fstream>
#include <vector>

#include "data/WholeFileWrite.h"
#include "engine/FileUtils.h"
#include "net/CardCalls.h"
#include "net/CardWire.h"

namespace {

// Every page of a player's 50,000 cards, and then some: changes made elsewhere while the
// pages come in must not keep the loop going for ever.
const int kMostPages = 300;

bool SaveCursor(int64_t cursor) {
    std::string text = std::to_string(cursor) + "\n";
    return WriteWholeFile(CardSync::CursorPath(), text.data(), text.size());
}

}  // namespace

std::string CardSync::CursorPath() {
    return eng::FileUtils::getInstance()->getWritablePath() + "cards_cursor.txt";
}

int64_t CardSync::StoredCursor() {
    std::ifstream file(CursorPath());
    std::string line;
    if (!std::getline(file, line) || line.empty() || line.size() > 19) return 0;
    for (char c : line) {
        if (c < '0' || c > '9') return 0;
    }
    int64_t cursor = 0;
    auto read = std::from_chars(line.data(), line.data() + line.size(), cursor);
    return read.ec == std::errc() ? cursor : 0;
}

bool CardSync::AfterSignIn(learning::Deck& deck) {
    int64_t cursor = deck.size() == 0 ? 0 : StoredCursor();
    bool changed = false;
    bool fetched = false;
    for (int page = 0; page < kMostPages; ++page) {
        CardPage changes;
        if (FetchCardChanges(cursor, changes) != ReplyStatus::Ok) break;
        for (const learning::CardRef& card : changes.cards) {
            changed |= deck.Merge(card.book, card.word, card.card, card.lastWrong);
        }
        cursor = changes.cursor;
        fetched = true;
        if (!changes.more) break;
    }
    // Kept for the next sign-in only once this one's pages are merged; a failed save costs
    // a fetch of the same pages again.
    if (fetched) (void)SaveCursor(cursor);
    changed |= Flush(deck);
    return changed;
}

bool CardSync::Flush(learning::Deck& deck) {
    bool changed = false;
    // Each round either marks a batch sent or ends; the bound only guards against a deck that
    // would not let go of a card.
    size_t rounds = deck.size() / kCardsPerCall + 2;
    for (size_t round = 0; round < rounds; ++round) {
        std::vector<learning::CardRef> unsent = deck.Unsent(kCardsPerCall);
        if (unsent.empty()) break;
        std::vector<learning::CardRef> batch, unsendable;
        for (learning::CardRef& card : unsent) {
            (IsSendableCard(card) ? batch : unsendable).push_back(std::move(card));
        }
        // They stay in the deck; no request would ever take them, and they must not hold up
        // the cards behind them.
        if (!unsendable.empty()) {
            deck.MarkSent(unsendable);
            changed = true;
        }
        if (batch.empty()) continue;
        if (StoreCards(batch) != ReplyStatus::Ok) break;
        deck.MarkSent(batch);
        changed = true;
    }
    return changed;
}
