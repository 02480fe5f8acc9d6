// The schedule's own behaviour where the peer test could hide a shared mistake: the state
// machine of the short steps, the spacing of the three recall ratings, calendar days and
// the limits. The figures themselves are checked against the reference in FsrsPeerTest.

#include "learning/Fsrs.h"

#include <gtest/gtest.h>

namespace {

using learning::Card;
using learning::CardState;
using learning::Fsrs;
using learning::Rating;

constexpr int64_t kStart = 1767225600;  // 2026-01-01 00:00 UTC
constexpr int64_t kMinute = 60;
constexpr int64_t kDay = 86400;

TEST(Fsrs, NewCardsFollowTheLearningSteps) {
    const Fsrs fsrs;
    struct Case {
        Rating rating;
        CardState state;
        int step;
        int64_t dueAfter;
        double stability;
    };
    const Case cases[] = {
        {Rating::Again, CardState::Learning, 0, 1 * kMinute, 0.212},
        {Rating::Hard, CardState::Learning, 0, 6 * kMinute, 1.2931},  // halfway 1 and 10 min
        {Rating::Good, CardState::Learning, 1, 10 * kMinute, 2.3065},
        {Rating::Easy, CardState::Review, 0, 8 * kDay, 8.2956},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rating));
        const Card card = fsrs.Review(Card{}, c.rating, kStart);
        EXPECT_EQ(card.state, c.state);
        EXPECT_EQ(card.step, c.step);
        EXPECT_EQ(card.due, kStart + c.dueAfter);
        EXPECT_DOUBLE_EQ(card.stability, c.stability);
        EXPECT_GE(card.difficulty, 1);
        EXPECT_LE(card.difficulty, 10);
        EXPECT_EQ(card.reps, 1);
        EXPECT_EQ(card.lastReview, kStart);
    }
}

TEST(Fsrs, GoodAtTheLastStepGraduatesAndAgainLapsesIntoRelearning) {
    const Fsrs fsrs;
    Card card = fsrs.Review(Card{}, Rating::Good, kStart);
    card = fsrs.Review(card, Rating::Good, kStart + 10 * kMinute);
    ASSERT_EQ(card.state, CardState::Review);
    EXPECT_EQ(card.step, 0);
    EXPECT_EQ((card.due - card.lastReview) % kDay, 0);

    const int64_t later = card.due;
    const Card lapsed = fsrs.Review(card, Rating::Again, later);
    EXPECT_EQ(lapsed.state, CardState::Relearning);
    EXPECT_EQ(lapsed.due, later + 10 * kMinute);
    EXPECT_EQ(lapsed.lapses, 1);
    EXPECT_LT(lapsed.stability, card.stability);

    const Card hard = fsrs.Review(lapsed, Rating::Hard, later + 10 * kMinute);
    EXPECT_EQ(hard.state, CardState::Relearning);
    EXPECT_EQ(hard.due, later + 10 * kMinute + 15 * kMinute);  // 1.5 × the only step
    const Card back = fsrs.Review(lapsed, Rating::Good, later + 10 * kMinute);
    EXPECT_EQ(back.state, CardState::Review);
    EXPECT_EQ(back.lapses, 1);
}

TEST(Fsrs, RecallRatingsAreSpacedHardGoodEasy) {
    const Fsrs fsrs;
    Card card = fsrs.Review(Card{}, Rating::Hard, kStart);
    card = fsrs.Review(card, Rating::Good, kStart + kDay);
    for (int i = 0; i < 4; ++i) card = fsrs.Review(card, Rating::Good, card.due);
    ASSERT_EQ(card.state, CardState::Review);
    const int64_t at = card.due + 3 * 3600;
    const Card hard = fsrs.Review(card, Rating::Hard, at);
    const Card good = fsrs.Review(card, Rating::Good, at);
    const Card easy = fsrs.Review(card, Rating::Easy, at);
    EXPECT_LE(hard.due, good.due);
    EXPECT_LT(good.due, easy.due);
    EXPECT_LT(hard.stability, good.stability);
    EXPECT_LT(good.stability, easy.stability);
    EXPECT_GT(hard.difficulty, good.difficulty);
    EXPECT_GT(good.difficulty, easy.difficulty);
}

TEST(Fsrs, ElapsedDaysCountMidnightsInUtc) {
    const Fsrs fsrs;
    Card card = fsrs.Review(Card{}, Rating::Easy, kStart + kDay - 5);  // 23:59:55
    // Ten seconds later is the next calendar day: not the same-day formula.
    const Card nextDay = fsrs.Review(card, Rating::Good, kStart + kDay + 5);
    const Card sameDay = fsrs.Review(card, Rating::Good, kStart + kDay - 1);
    EXPECT_NE(nextDay.stability, sameDay.stability);
    // A review dated before the last one counts as the same day rather than failing.
    const Card earlier = fsrs.Review(card, Rating::Good, kStart);
    EXPECT_EQ(earlier.stability, sameDay.stability);
}

TEST(Fsrs, IntervalsStopAtTheMaximum) {
    const Fsrs fsrs;
    Card card = fsrs.Review(Card{}, Rating::Easy, kStart);
    for (int i = 0; i < 40; ++i) card = fsrs.Review(card, Rating::Easy, card.due);
    EXPECT_EQ(card.stability, 36500);
    EXPECT_EQ(fsrs.Review(card, Rating::Hard, card.due).due - card.due, 36500 * kDay);
    // Good and Easy stay a day apart from the rating below even there, as in the reference.
    EXPECT_EQ(fsrs.Review(card, Rating::Good, card.due).due - card.due, 36501 * kDay);
    EXPECT_EQ(fsrs.Review(card, Rating::Easy, card.due).due - card.due, 36502 * kDay);
}

TEST(Fsrs, RetrievabilityFallsWithTime) {
    const Fsrs fsrs;
    EXPECT_EQ(fsrs.Retrievability(Card{}, kStart), 0);
    const Card card = fsrs.Review(Card{}, Rating::Easy, kStart);
    EXPECT_DOUBLE_EQ(fsrs.Retrievability(card, kStart), 1);
    // At the stability the recall is 90 % by definition.
    const auto days = static_cast<int64_t>(card.stability);
    EXPECT_GT(fsrs.Retrievability(card, kStart + days * kDay), 0.9);
    EXPECT_LT(fsrs.Retrievability(card, kStart + (days + 1) * kDay), 0.9);
    EXPECT_LT(fsrs.Retrievability(card, kStart + 400 * kDay),
              fsrs.Retrievability(card, kStart + 40 * kDay));
}

TEST(Fsrs, WeightsOutsideTheirRangesAreClamped) {
    Fsrs::Parameters parameters;
    parameters.weights[0] = -5;       // at least 0.001
    parameters.weights[4] = 99;       // at most 10
    parameters.requestRetention = 2;  // back to 0.9
    const Fsrs fsrs(parameters);
    EXPECT_DOUBLE_EQ(fsrs.parameters().weights[0], 0.001);
    EXPECT_DOUBLE_EQ(fsrs.parameters().weights[4], 10);
    EXPECT_DOUBLE_EQ(fsrs.parameters().requestRetention, 0.9);
    // The first Again's stability is floored at 0.1 day.
    EXPECT_DOUBLE_EQ(fsrs.Review(Card{}, Rating::Again, kStart).stability, 0.1);
}

}  // namespace
