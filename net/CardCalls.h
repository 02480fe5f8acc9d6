#pragma once
// The word-card calls of the web service (cards_set.php, cards_get.php), for CardSync. Each
// blocks until its reply arrives or the transfer times out, and sends the stored cookie.

#include <cstdint>
#include <vector>

#include "learning/CardRecord.h"
#include "net/WebCall.h"

// The most cards one call carries either way.
const size_t kCardsPerCall = 200;

// One page of the service's changes.
struct CardPage {
    std::vector<learning::CardRef> cards;  // oldest change first
    int64_t cursor = 0;                    // what to fetch after next
    bool more = false;                     // more changes wait after `cursor`
};

// Stores at most kCardsPerCall sendable cards (IsSendableCard); Ok once the service holds
// each of them or a later review of it.
ReplyStatus StoreCards(const std::vector<learning::CardRef>& cards);
// The cards changed after `cursor`. A reply that is not a well-formed page is Unreadable,
// with `page` empty.
ReplyStatus FetchCardChanges(int64_t cursor, CardPage& page);
