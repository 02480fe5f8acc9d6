/*
 * Rates a right answer by the share of the countdown used: of 30 seconds, up to 10 is Easy, up to
 * 20 Good, below 30 Hard, otherwise Again.
 */
#include "learning/Grade.h"

#include <algorithm>
#include <cmath>

namespace learning {

Rating GradeAnswer(bool right, double secondsUsed, double countdownSeconds) {
    if (!right) return Rating::Again;
    if (!(countdownSeconds > 0) || std::isnan(secondsUsed)) return Rating::Good;
    const double used = std::max(secondsUsed, 0.0);
    if (used >= countdownSeconds) return Rating::Again;
    if (used * 3 <= countdownSeconds) return Rating::Easy;
    if (used * 3 <= countdownSeconds * 2) return Rating::Good;
    return Rating::Hard;
}

}  // namespace learning
