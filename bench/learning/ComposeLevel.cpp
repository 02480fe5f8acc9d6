// Composing a level from a deck of 50,000 cards in one book (the worst case: every card is
// a candidate), a fifth of them due, at 2,000 moments an hour apart; p99 and median of the
// time ComposeRound takes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/learning/Figures.h"
#include "learning/RoundComposer.h"

namespace learning_bench {

namespace {

constexpr uint32_t kCards = 50000;
constexpr uint32_t kBookSize = 60000;
constexpr int kRounds = 2000;
constexpr int64_t kNow = 1767225600;  // 2026-01-01 00:00 UTC
constexpr int64_t kDay = 86400;

learning::Deck MakeDeck() {
    learning::Deck deck;
    std::mt19937_64 random(7);
    for (uint32_t word = 0; word < kCards; ++word) {
        learning::Card card;
        card.state = learning::CardState::Review;
        card.stability = 1 + static_cast<double>(random() % 20000) / 100;
        card.difficulty = 1 + static_cast<double>(random() % 900) / 100;
        card.reps = 3;
        card.lastReview = kNow - static_cast<int64_t>(random() % (60 * kDay));
        // Due from 10 days ago to 40 days ahead: about a fifth already due.
        card.due = kNow - 10 * kDay + static_cast<int64_t>(random() % (50 * kDay));
        deck.Merge("band1", word, card, 0);
    }
    return deck;
}

}  // namespace

Figures ComposeLevel() {
    const learning::Deck deck = MakeDeck();
    std::vector<double> micros;
    micros.reserve(kRounds);
    size_t words = 0;
    // Warms the caches and the allocator, as a game that has composed levels before.
    for (int round = 0; round < 50; ++round)
        words += learning::ComposeRound(deck, "band1", kBookSize, kNow, 20).size();
    words = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int64_t now = kNow + round * 3600;
        const auto start = std::chrono::steady_clock::now();
        const auto level = learning::ComposeRound(deck, "band1", kBookSize, now, 20);
        const std::chrono::duration<double, std::micro> spent =
            std::chrono::steady_clock::now() - start;
        micros.push_back(spent.count());
        words += level.size();
    }
    std::sort(micros.begin(), micros.end());
    const double p99 = micros[micros.size() * 99 / 100];
    const double median = micros[micros.size() / 2];
    char line[256];
    std::snprintf(line, sizeof line,
                  "composing a level from 50,000 cards (p99, target ≤ 1 ms) = %.3f ms "
                  "(median %.3f ms, %.1f words a level)",
                  p99 / 1000, median / 1000, static_cast<double>(words) / kRounds);
    return {{line}, {}};
}

}  // namespace learning_bench
