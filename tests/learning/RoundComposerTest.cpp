#include "learning/RoundComposer.h"

#include <gtest/gtest.h>

namespace {

using learning::Card;
using learning::CardState;
using learning::ComposeMistakeRound;
using learning::ComposeRound;
using learning::Deck;

constexpr int64_t kNow = 1767225600;  // 2026-01-01 00:00 UTC
constexpr int64_t kDay = 86400;

void AddCard(Deck& deck, uint32_t word, int64_t due, int64_t lastWrong = 0,
             const std::string& book = "band1") {
    Card card;
    card.state = CardState::Review;
    card.stability = 5;
    card.difficulty = 5;
    card.reps = 2;
    card.lastReview = kNow - 10 * kDay;
    card.due = due;
    deck.Merge(book, word, card, lastWrong);
}

using Words = std::vector<uint32_t>;

TEST(RoundComposer, DueMostOverdueFirstThenNewWordsInBookOrder) {
    Deck deck;
    for (uint32_t word = 0; word < 6; ++word) AddCard(deck, word, kNow + kDay);  // not yet due
    AddCard(deck, 8, kNow - 3 * kDay);
    AddCard(deck, 9, kNow);  // due exactly now
    AddCard(deck, 11, kNow - 5 * kDay);
    AddCard(deck, 12, kNow - 3 * kDay);          // same due as 8: lower word first
    AddCard(deck, 13, kNow - kDay, 0, "band2");  // another book: 13 is new in band1

    EXPECT_EQ(ComposeRound(deck, "band1", 100, kNow, 20),
              (Words{11, 8, 12, 9, 6, 7, 10, 13, 14, 15}));
    // The day's allowance of new words limits only the new ones.
    EXPECT_EQ(ComposeRound(deck, "band1", 100, kNow, 2), (Words{11, 8, 12, 9, 6, 7}));
    EXPECT_EQ(ComposeRound(deck, "band1", 100, kNow, 0), (Words{11, 8, 12, 9}));
    EXPECT_EQ(ComposeRound(deck, "band1", 100, kNow, -3), (Words{11, 8, 12, 9}));
    // More due than a round holds: only the most overdue.
    EXPECT_EQ(ComposeRound(deck, "band1", 100, kNow, 20, 3), (Words{11, 8, 12}));
    // A small book: words beyond it are ignored, and so are its last cards.
    EXPECT_EQ(ComposeRound(deck, "band1", 9, kNow, 20), (Words{8, 6, 7}));
    // Nothing due, nothing new left today: an empty round.
    EXPECT_TRUE(ComposeRound(deck, "band1", 100, kNow - 6 * kDay, 0).empty());
    // A book never played: the first words.
    EXPECT_EQ(ComposeRound(deck, "band3", 100, kNow, 20, 4), (Words{0, 1, 2, 3}));
    EXPECT_EQ(ComposeRound(deck, "band3", 2, kNow, 20), (Words{0, 1}));
}

TEST(RoundComposer, NewWordsSkipCardsAddedOutOfOrder) {
    Deck deck;
    AddCard(deck, 1, kNow + kDay);
    AddCard(deck, 3, kNow + kDay);
    AddCard(deck, 0, kNow + kDay);
    EXPECT_EQ(ComposeRound(deck, "band1", 100, kNow, 3), (Words{2, 4, 5}));

    // Holes far apart, across the blocks of the bitmap, and words only past its end.
    Deck holes;
    for (uint32_t word = 0; word < 200; ++word)
        if (word != 70 && word != 130) AddCard(holes, word, kNow + kDay);
    EXPECT_EQ(ComposeRound(holes, "band1", 1000, kNow, 5, 4), (Words{70, 130, 200, 201}));
    AddCard(holes, 5000000, kNow + kDay);
    AddCard(holes, 5000001, kNow + kDay);
    EXPECT_EQ(holes.Book("band1")->NextWithoutCard(4999990), 4999990u);
    EXPECT_EQ(holes.Book("band1")->NextWithoutCard(5000000), 5000002u);
}

TEST(RoundComposer, MistakeRoundsTakeTheMostRecentMistakes) {
    Deck deck;
    AddCard(deck, 1, kNow + kDay, kNow - 3 * kDay);
    AddCard(deck, 2, kNow + kDay, kNow - kDay);
    AddCard(deck, 3, kNow + kDay, kNow - 40 * kDay);  // too long ago
    AddCard(deck, 4, kNow + kDay);
    AddCard(deck, 5, kNow + kDay, kNow - 2 * kDay);
    EXPECT_EQ(ComposeMistakeRound(deck, "band1", kNow), (Words{2, 5, 1}));
    EXPECT_EQ(ComposeMistakeRound(deck, "band1", kNow, 2), (Words{2, 5}));
    EXPECT_TRUE(ComposeMistakeRound(deck, "band2", kNow).empty());
}

}  // namespace
