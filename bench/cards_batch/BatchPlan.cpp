/*
 * Computes a batch from its number alone, so any caller that passes the same arguments gets the
 * same cards.
 */
#include "bench/cards_batch/BatchPlan.h"

namespace {

const int64_t kFirstReview = 1767312000;  // a day after the filled reviews

}  // namespace

std::vector<StoredCard> ReviewBatch(int batch, int players, int cardsEach) {
    int round = batch / players;
    // With 50 players and 1,000 cards, batch 120 is round 2 and covers words 400 to 599; round 5
    // starts at word 0 again.
    int first = (round * kBatchCards) % cardsEach;
    std::vector<StoredCard> cards;
    for (int i = 0; i < kBatchCards; ++i) {
        StoredCard card;
        card.book = "band1";
        card.word = (first + i) % cardsEach;
        // One second later for each batch number, so the upserts' later-review test passes.
        card.lastReview = kFirstReview + batch;
        card.stability = 2.5 + 0.37 * (card.word % 53) + 0.001 * round;
        card.difficulty = 4.0 + 0.05 * (card.word % 81);
        card.due = card.lastReview + 86400 * (1 + card.word % 20);
        card.reps = 4 + round;
        card.lapses = card.word % 3;
        card.state = 2;
        card.lastWrong = card.word % 5 == 0 ? card.lastReview : 0;
        cards.push_back(card);
    }
    return cards;
}
