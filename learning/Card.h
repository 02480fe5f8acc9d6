#pragma once
// Card: what the review schedule knows of one word for one player, and the ratings a review
// gives. A plain value; whoever holds it owns it (a Deck holds a player's cards). Times are
// Unix seconds.

#include <cstdint>

namespace learning {

// How well the player knew the word at a review.
enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// Where the card is in the schedule: never reviewed, in its first short steps, on long
// intervals, or back in short steps after a lapse.
enum class CardState { New = 0, Learning = 1, Review = 2, Relearning = 3 };

struct Card {
    double stability = 0;   // days until recall falls to 90 %; 0 before the first review
    double difficulty = 0;  // 1 (easy) … 10 (hard); 0 before the first review
    int64_t due = 0;        // when the card next wants a review
    int64_t lastReview = 0;
    int32_t reps = 0;    // reviews so far
    int32_t lapses = 0;  // times forgotten after it had reached long intervals
    int32_t step = 0;    // index into the (re)learning steps while in them
    CardState state = CardState::New;
};

// Whether a card read from outside (a file, the service) holds values the schedule can work
// on: a known state, counts that are not negative, stability and difficulty either both 0
// (never reviewed) or within their ranges.
bool IsPlausible(const Card& card);

bool operator==(const Card& a, const Card& b);
inline bool operator!=(const Card& a, const Card& b) {
    return !(a == b);
}

}  // namespace learning
