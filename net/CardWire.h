#pragma once
// The word cards as they travel to and from the service: one card a line, each ended by
// "\n", eleven fields apart by one space (the service's cards_set.php and cards_get.php
// document the same form):
//   BOOK WORD STABILITY DIFFICULTY DUE LAST_REVIEW REPS LAPSES STEP STATE LAST_WRONG
// BOOK [a-z0-9_]{1,32}; WORD, REPS, LAPSES, STEP 0 to 2147483647; STABILITY 0 to 1e6 and
// DIFFICULTY 0 to 10 as shortest exact decimals; the times Unix seconds from 0 to
// 253402300799; STATE 0 to 3.

#include <string>
#include <vector>

#include "learning/CardRecord.h"

// Whether the service can take `card`: a book id and values within the ranges above. A deck
// may hold others (longer book ids), which stay on this device.
bool IsSendableCard(const learning::CardRef& card);

// The lines of `cards`, each of which must be sendable.
std::string CardLinesOf(const std::vector<learning::CardRef>& cards);

// Reads lines as the service writes them. False, with `out` empty, on anything else: a
// field missing or too many, a number of the wrong shape or range, a line not ended.
bool ReadCardLines(const std::string& text, std::vector<learning::CardRef>& out);
