#pragma once
// The wire form of word cards, as cards_set.php reads them and cards_get.php writes them:
// one card a line, each line ended by "\n", eleven fields apart by one space:
//
//   BOOK WORD STABILITY DIFFICULTY DUE LAST_REVIEW REPS LAPSES STEP STATE LAST_WRONG
//   band1 417 12.502931 5.2871 1767312000 1766275200 4 1 0 2 1765929600
//
// BOOK is the book id, [a-z0-9_]{1,32}; WORD the word's index in the book; STABILITY (days,
// 0 to 1e6) and DIFFICULTY (0 to 10) decimal numbers, "[0-9]+(.[0-9]+)?([eE][+-]?[0-9]+)?";
// DUE, LAST_REVIEW and LAST_WRONG Unix seconds (0 to 253402300799; 0 for never); REPS, LAPSES,
// STEP and WORD whole numbers from 0 to 2147483647; STATE 0 (new), 1 (learning), 2 (review)
// or 3 (relearning). Whole numbers are plain decimal digits without a sign. A batch is the
// lines one after another: empty for no cards.

#include <string>
#include <vector>

#include "server/GameStore.h"

// The longest line a card can take, and so the bytes of a batch of `cards` cards at most.
const size_t kMaxCardLineBytes = 192;

// [a-z0-9_]{1,32}: a book id as the game names its books.
bool IsValidBookId(const std::string& book);

// Reads a batch. False, with `out` empty, when it holds more than `maxCards` cards, a line
// that is not a card as above, or two cards of the same book and word.
bool ParseCardBatch(const std::string& text, size_t maxCards, std::vector<StoredCard>& out);

// One card's line, "\n" included.
std::string CardLine(const StoredCard& card);

// The shortest decimal text that reads back as exactly `value`.
std::string ExactDecimal(double value);
