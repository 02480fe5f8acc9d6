#pragma once
// Word cards as cards_set.php reads them and cards_get.php writes them: a batch is card lines
// (learning/CardLine.h) one after another, empty for no cards.

#include <string>
#include <vector>

#include "learning/CardLine.h"
#include "server/GameStore.h"

// The longest line a card can take, and so the bytes of a batch of `cards` cards at most.
using learning::kMaxCardLineBytes;

// [a-z0-9_]{1,32}: a book id as the game names its books.
bool IsValidBookId(const std::string& book);

// Reads a batch. False, with `out` empty, when it holds more than `maxCards` cards, a line
// that is not a card as above, or two cards of the same book and word.
bool ParseCardBatch(const std::string& text, size_t maxCards, std::vector<StoredCard>& out);

// One card's line, "\n" included.
std::string CardLine(const StoredCard& card);

// The shortest decimal text that reads back as exactly `value`.
using learning::ExactDecimal;
