#include "learning/Fsrs.h"

#include <gtest/gtest.h>

namespace {

using learning::Card;
using learning::CardState;
using learning::Fsrs;
using learning::Rating;

constexpr int64_t kStart = 1767225600;  // 2026-01-01 00:00 UTC

TEST(Fsrs, FirstReviewStartsFromTheInitialWeights) {
    const Fsrs fsrs;
    const Card good = fsrs.Review(Card{}, Rating::Good, kStart);
    EXPECT_DOUBLE_EQ(good.stability, 2.3065);
    EXPECT_EQ(good.state, CardState::Learning);
    EXPECT_EQ(good.step, 1);
    EXPECT_EQ(good.due, kStart + 600);
    const Card easy = fsrs.Review(Card{}, Rating::Easy, kStart);
    EXPECT_EQ(easy.state, CardState::Review);
    EXPECT_EQ(easy.due, kStart + 8 * 86400);
}

}  // namespace
