#pragma once
// Choosing the words of a level from a player's deck in one book.
//
// ComposeRound: first the words due for review (due time at or before `now`), most overdue
// first (ties by word index); then words without a card, in book order, at most
// `newLeftToday` of them. Words at or beyond `bookSize` are ignored. Returns at most `count`
// words, possibly fewer; empty when nothing is due and no new word is left for today.
// ComposeMistakeRound: the words answered wrong in the last 30 days, most recent first, at
// most `count`.
// Both read a deck of 50,000 cards in well under a millisecond: a scan of the due times with a
// bounded selection, no sort of the whole book.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "learning/Deck.h"

namespace learning {

// New words a player meets per day unless the settings say otherwise.
inline constexpr int kDefaultNewWordsPerDay = 20;
inline constexpr size_t kRoundSize = 10;

std::vector<uint32_t> ComposeRound(const Deck& deck, const std::string& book, uint32_t bookSize,
                                   int64_t now, int newLeftToday, size_t count = kRoundSize);

std::vector<uint32_t> ComposeMistakeRound(const Deck& deck, const std::string& book, int64_t now,
                                          size_t count = kRoundSize);

}  // namespace learning
