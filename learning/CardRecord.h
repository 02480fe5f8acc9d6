#pragma once
// What a deck keeps beside each card, and the card as it travels to and from the service.

#include <cstdint>
#include <string>

#include "learning/Card.h"

namespace learning {

struct CardRecord {
    Card card;
    int64_t lastWrong = 0;    // last review rated Again; 0: never
    bool unsent = false;      // reviewed here since the service last acknowledged it
    int64_t firstReview = 0;  // when this device first saw the card (its first review here,
                              // or the service's last review of it when it arrived from there)
};

// One card by book and word, as sent to the service or listed for sending.
struct CardRef {
    std::string book;
    uint32_t word = 0;
    Card card;
    int64_t lastWrong = 0;
};

// A player's progress through one book.
struct BookProgress {
    int seen = 0;      // words with a card
    int mastered = 0;  // words whose stability is at least kMasteredStabilityDays
};

inline constexpr double kMasteredStabilityDays = 21;

}  // namespace learning
