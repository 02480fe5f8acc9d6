/*
 * Runs GradeAnswer over a table of right or wrong, time used and countdown, and compares the
 * rating. A wrong answer is Again whatever the times are, while a right one is rated by the used
 * share of the countdown.
 */
#include "learning/Grade.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using learning::GradeAnswer;
using learning::Rating;

TEST(Grade, BandsByTheShareOfTheCountdown) {
    struct Case {
        bool right;
        double used;
        double countdown;
        Rating expected;
    };
    const double nan = std::nan("");
    // With a countdown of 30 the bands end at 10 and 20, so the 10.01 and 20.01 rows pin which
    // side the limits belong to.
    const Case cases[] = {
        {false, 1, 30, Rating::Again},
        {true, 30, 30, Rating::Again},  // timed out
        {true, 31, 30, Rating::Again},
        {true, 0, 30, Rating::Easy},
        {true, -2, 30, Rating::Easy},
        {true, 10, 30, Rating::Easy},  // the first third, inclusive
        {true, 10.01, 30, Rating::Good},
        {true, 20, 30, Rating::Good},  // two thirds, inclusive
        {true, 20.01, 30, Rating::Hard},
        {true, 29.9, 30, Rating::Hard},
        {true, 5, 0, Rating::Good},  // no usable countdown
        {true, 5, nan, Rating::Good},
        {true, nan, 30, Rating::Good},
        {false, nan, nan, Rating::Again},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GradeAnswer(c.right, c.used, c.countdown), c.expected)
            << c.right << " " << c.used << "/" << c.countdown;
    }
}

}  // namespace
