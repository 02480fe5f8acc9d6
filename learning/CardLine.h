#pragma once
// One word card as a line of text, the form in which cards travel between the game and its
// service (cards_set.php reads a batch of these lines, cards_get.php writes them): eleven
// fields apart by one space, the line ended by "\n":
//
//   BOOK WORD STABILITY DIFFICULTY DUE LAST_REVIEW REPS LAPSES STEP STATE LAST_WRONG
//   band1 417 12.502931 5.2871 1767312000 1766275200 4 1 0 2 1765929600
//
// BOOK is the book id, [a-z0-9_]{1,32}; WORD the word's index in the book; STABILITY (days,
// 0 to 1e6) and DIFFICULTY (0 to 10) decimal numbers, "[0-9]+(.[0-9]+)?([eE][+-]?[0-9]+)?",
// written as the shortest text that reads back exactly; DUE, LAST_REVIEW and LAST_WRONG Unix
// seconds (0 to 253402300799; 0 for never); REPS, LAPSES, STEP and WORD whole numbers from 0
// to 2147483647; STATE 0 (new), 1 (learning), 2 (review) or 3 (relearning). Whole numbers
// are plain decimal digits without a sign.

#include <cstddef>
#include <string>

#include "learning/CardRecord.h"

namespace learning {

// The longest line a card can take, "\n" included.
constexpr size_t kMaxCardLineBytes = 192;

// [a-z0-9_]{1,32}: a book id as a card line carries it.
bool IsCardLineBookId(const std::string& book);

// Whether `card` can be written as a line: its book id and every value within the ranges
// above.
bool FitsCardLine(const CardRef& card);

// The card's line, "\n" included; `card` must fit (FitsCardLine).
std::string WriteCardLine(const CardRef& card);

// Reads one line without its "\n". False on anything but a card as above: a field missing
// or too many, an empty field, a number of the wrong shape or out of range, a line longer
// than kMaxCardLineBytes.
bool ReadCardLine(const std::string& line, CardRef& out);

// The shortest decimal text that reads back as exactly `value`.
std::string ExactDecimal(double value);

}  // namespace learning
