#pragma once
// CardSync: keeps the player's word cards (a learning::Deck, owned by the caller) in step
// with the web service. Reviews made offline stay marked unsent in the deck and go out with
// the next call that reaches the service; nothing is lost while it cannot be reached.
//
// The game calls:
//   AfterSignIn(deck)  once the player is signed in: fetches every card the service changed
//                      since the last fetch (other devices' reviews), merges them (the later
//                      review wins), then flushes.
//   Flush(deck)        after each game and whenever a call to the service succeeded: sends
//                      what the service has not acknowledged, 200 cards a request, and marks
//                      each batch sent once the service has stored it.
// Both return true when they changed the deck (cards merged or marked sent): save the card
// file then. Both block the calling thread for their requests, and stop at the first
// request that fails, leaving the rest for the next call.
//
// How far the fetches got (the service's change number, its "cursor") is kept in
// "cards_cursor.txt" in the writable directory beside the cookie file, written once
// AfterSignIn has merged its pages: save the card file as soon as it returns true, or the
// merged cards are only fetched again if the deck comes back empty. An empty deck (a card file
// started afresh) fetches everything again, whatever the cursor says.
//
// Cards the service cannot hold (a book id longer than 32 characters, values out of its
// ranges) are kept in the deck but never sent.

#include <cstdint>
#include <string>

#include "learning/Deck.h"

class CardSync {
public:
    static bool AfterSignIn(learning::Deck& deck);
    static bool Flush(learning::Deck& deck);

    // The cursor file's path, and the cursor it holds (0 when there is none or it does not
    // read).
    static std::string CursorPath();
    static int64_t StoredCursor();
};
