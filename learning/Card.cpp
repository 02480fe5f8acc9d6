/*
 * Checks a card's values against the limits the schedule can work on, and compares two cards field
 * by field.
 */
#include "learning/Card.h"

#include <cmath>

namespace learning {

namespace {

constexpr double kMinStability = 1e-3;
constexpr double kMaxStability = 36500;
constexpr int32_t kMaxStep = 1000;

}  // namespace

bool IsPlausible(const Card& card) {
    const int state = static_cast<int>(card.state);
    if (state < static_cast<int>(CardState::New) || state > static_cast<int>(CardState::Relearning))
        return false;
    // A lapse is itself a review, so there can't be more lapses than reps.
    if (card.reps < 0 || card.lapses < 0 || card.lapses > card.reps) return false;
    if (card.step < 0 || card.step > kMaxStep) return false;
    if (card.due < 0 || card.lastReview < 0) return false;
    if (!std::isfinite(card.stability) || !std::isfinite(card.difficulty)) return false;
    // Both at 0 means not yet reviewed. Just one at 0, say stability 0 with difficulty 5, fails
    // the ranges below.
    if (card.stability == 0 && card.difficulty == 0) return true;
    return card.stability >= kMinStability && card.stability <= kMaxStability &&
           card.difficulty >= 1 && card.difficulty <= 10;
}

// Doubles are compared exactly, so a card stays equal after storage only if its text form loses
// nothing.
bool operator==(const Card& a, const Card& b) {
    return a.stability == b.stability && a.difficulty == b.difficulty && a.due == b.due &&
           a.lastReview == b.lastReview && a.reps == b.reps && a.lapses == b.lapses &&
           a.step == b.step && a.state == b.state;
}

}  // namespace learning
