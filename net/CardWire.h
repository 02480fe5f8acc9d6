#pragma once
// The word cards as they travel to and from the service: one card a line, in the form
// learning/CardLine.h gives, which the service reads and writes too.

#include <string>
#include <vector>

#include "learning/CardRecord.h"

// Whether the service can take `card`: a book id and values within a card line's ranges. A
// deck may hold others (longer book ids), which stay on this device.
bool IsSendableCard(const learning::CardRef& card);

// The lines of `cards`, each of which must be sendable.
std::string CardLinesOf(const std::vector<learning::CardRef>& cards);

// Reads lines as the service writes them. False, with `out` empty, on anything else: a
// field missing or too many, a number of the wrong shape or range, a line not ended.
bool ReadCardLines(const std::string& text, std::vector<learning::CardRef>& out);
