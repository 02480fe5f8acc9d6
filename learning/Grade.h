#pragma once
// GradeAnswer: turns a quiz answer into the rating the review schedule takes.
//
// The bands, by the share of the countdown the answer took:
//   wrong, or no answer before the countdown ran out (secondsUsed >= countdownSeconds): Again
//   right within the first third (secondsUsed <= countdown / 3):                          Easy
//   right within the first two thirds (secondsUsed <= countdown * 2 / 3):                 Good
//   right after that:                                                                      Hard
// A negative time counts as 0 s. A right answer with no usable countdown (not above 0, or
// not a number) or no usable time (not a number) is Good: its speed says nothing.

#include "learning/Card.h"

namespace learning {

Rating GradeAnswer(bool right, double secondsUsed, double countdownSeconds);

}  // namespace learning
