// A player's cards: reviews, the merge with the service's copies, what is left to send,
// progress, mistakes and the day's new words.

#include "learning/Deck.h"

#include <gtest/gtest.h>

namespace {

using learning::Card;
using learning::CardState;
using learning::Deck;
using learning::Fsrs;
using learning::Rating;

constexpr int64_t kStart = 1767225600;  // 2026-01-01 00:00 UTC
constexpr int64_t kDay = 86400;

Card ReviewCard(double stability, int64_t lastReview) {
    Card card;
    card.state = CardState::Review;
    card.stability = stability;
    card.difficulty = 5;
    card.reps = 4;
    card.lastReview = lastReview;
    card.due = lastReview + kDay;
    return card;
}

TEST(Deck, RecordAppliesReviewsAndMarksThemUnsent) {
    const Fsrs fsrs;
    Deck deck;
    EXPECT_EQ(deck.Find("band1", 3), nullptr);
    deck.Record("band1", 3, Rating::Good, kStart, fsrs);
    deck.Record("band1", 3, Rating::Again, kStart + 600, fsrs);
    const auto* record = deck.Find("band1", 3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->card.reps, 2);
    EXPECT_EQ(record->card,
              fsrs.Review(fsrs.Review(Card{}, Rating::Good, kStart), Rating::Again, kStart + 600));
    EXPECT_TRUE(record->unsent);
    EXPECT_EQ(record->lastWrong, kStart + 600);
    EXPECT_EQ(record->firstReview, kStart);
    EXPECT_EQ(deck.Find("band2", 3), nullptr);  // books are apart

    // What a saved deck could not load again is not stored.
    deck.Record("Band 1", 4, Rating::Good, kStart, fsrs);
    deck.Record("band1", 5, Rating::Good, -1, fsrs);
    EXPECT_EQ(deck.size(), 1u);
}

TEST(Deck, MergeKeepsTheLaterReview) {
    const Fsrs fsrs;
    Deck deck;
    deck.Record("band1", 1, Rating::Good, kStart, fsrs);
    const Card ours = deck.Find("band1", 1)->card;

    // Older than ours: ours stays, still to be sent.
    EXPECT_FALSE(deck.Merge("band1", 1, ReviewCard(3, kStart - kDay), 0));
    EXPECT_EQ(deck.Find("band1", 1)->card, ours);
    EXPECT_TRUE(deck.Find("band1", 1)->unsent);

    // The same review coming back acknowledges ours.
    EXPECT_TRUE(deck.Merge("band1", 1, ours, 0));
    EXPECT_FALSE(deck.Find("band1", 1)->unsent);
    EXPECT_FALSE(deck.Merge("band1", 1, ours, 0));

    // Later: the service's copy wins and counts as sent; a wrong answer there is kept.
    deck.Record("band1", 1, Rating::Again, kStart + 60, fsrs);
    const Card theirs = ReviewCard(7, kStart + kDay);
    EXPECT_TRUE(deck.Merge("band1", 1, theirs, kStart + kDay));
    EXPECT_EQ(deck.Find("band1", 1)->card, theirs);
    EXPECT_FALSE(deck.Find("band1", 1)->unsent);
    EXPECT_EQ(deck.Find("band1", 1)->lastWrong, kStart + kDay);

    // A word we never saw arrives as it is.
    EXPECT_TRUE(deck.Merge("band1", 9, theirs, 0));
    EXPECT_EQ(deck.Find("band1", 9)->firstReview, theirs.lastReview);

    // Implausible copies and book ids are ignored.
    Card broken = theirs;
    broken.stability = -1;
    broken.lastReview = kStart + 9 * kDay;
    EXPECT_FALSE(deck.Merge("band1", 1, broken, 0));
    EXPECT_FALSE(deck.Merge("../x", 2, theirs, 0));
    EXPECT_FALSE(deck.Merge("band1", 3, theirs, -5));
    EXPECT_EQ(deck.Find("band1", 1)->card, theirs);
    EXPECT_EQ(deck.size(), 2u);
}

TEST(Deck, UnsentAndMarkSent) {
    const Fsrs fsrs;
    Deck deck;
    for (uint32_t word = 0; word < 5; ++word)
        deck.Record("band2", word, Rating::Good, kStart, fsrs);
    deck.Record("band1", 7, Rating::Easy, kStart, fsrs);

    const auto first = deck.Unsent(4);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].book, "band1");  // books in id order
    EXPECT_EQ(first[0].word, 7u);
    EXPECT_EQ(first[1].book, "band2");
    EXPECT_EQ(first[1].word, 0u);

    // Word 0 is reviewed again before the service answers: it stays unsent.
    deck.Record("band2", 0, Rating::Good, kStart + 600, fsrs);
    deck.MarkSent(first);
    const auto rest = deck.Unsent(200);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].word, 0u);
    EXPECT_EQ(rest[0].card.reps, 2);
    EXPECT_EQ(rest[1].word, 3u);
    EXPECT_EQ(rest[2].word, 4u);
    deck.MarkSent(rest);
    EXPECT_TRUE(deck.Unsent(200).empty());
    deck.MarkSent({{"gone", 1, Card{}, 0}});  // unknown cards are ignored
}

TEST(Deck, ProgressMistakesAndNewWords) {
    const Fsrs fsrs;
    Deck deck;
    deck.Merge("band1", 0, ReviewCard(21, kStart - 40 * kDay), 0);  // mastered
    deck.Merge("band1", 1, ReviewCard(20.9, kStart - 40 * kDay), kStart - 31 * kDay);
    deck.Record("band1", 2, Rating::Again, kStart - 2 * kDay, fsrs);
    deck.Record("band1", 3, Rating::Again, kStart - kDay, fsrs);
    deck.Record("band1", 4, Rating::Good, kStart, fsrs);
    deck.Record("band1", 5, Rating::Again, kStart - 30 * kDay, fsrs);  // the window's edge
    deck.Record("band2", 0, Rating::Again, kStart, fsrs);

    const auto progress = deck.Progress("band1");
    EXPECT_EQ(progress.seen, 6);
    EXPECT_EQ(progress.mastered, 1);
    EXPECT_EQ(deck.Progress("band9").seen, 0);

    EXPECT_EQ(deck.Mistakes("band1", kStart), (std::vector<uint32_t>{3, 2, 5}));
    EXPECT_EQ(deck.Mistakes("band1", kStart, kDay), (std::vector<uint32_t>{3}));
    EXPECT_TRUE(deck.Mistakes("band3", kStart).empty());

    // First reviews on 2026-01-01 (UTC): word 4 of band1 and word 0 of band2.
    EXPECT_EQ(deck.NewWordsOn(kStart, kStart + kDay), 2);
    deck.Record("band1", 4, Rating::Good, kStart + 600, fsrs);  // a second review is not new
    EXPECT_EQ(deck.NewWordsOn(kStart, kStart + kDay), 2);
    EXPECT_EQ(deck.NewWordsOn(kStart - kDay, kStart), 1);
}

}  // namespace
