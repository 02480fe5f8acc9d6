#pragma once
// Registers the word-card scripts under /webgame/ on `router`; `service` must outlive it.
// Cards travel in the line form of CardBatch.h (BATCH below): one card a line, ended by "\n",
//   BOOK WORD STABILITY DIFFICULTY DUE LAST_REVIEW REPS LAPSES STEP STATE LAST_WRONG
// eleven fields apart by one space, for instance
//   band1 417 12.502931 5.2871 1767312000 1766275200 4 1 0 2 1765929600
// (ranges and number shapes in CardBatch.h). Each store of a card gives it the player's
// next change number; a client keeps the highest number it has fetched (its cursor) and asks
// for what changed after it.
//
//   cards_set.php  POST cards=BATCH
//     Stores a batch of at most 200 cards, all or nothing. A card is kept when it is new or
//     its LAST_REVIEW is later than the stored copy's; an equal or older review is ignored,
//     and still acknowledged: {"code":0,"stored":"N","ignored":"M"}. A batch that is not
//     well-formed (a bad number, a missing or unknown field, a book id outside
//     [a-z0-9_]{1,32}, more than 200 cards, one card twice) answers code 4 and stores
//     nothing; so does one too long for the field. A batch that would bring the player
//     past 50,000 cards answers 429 {"code":6} and stores nothing. The body may be up to
//     the "batch_body_bytes" limit long, not the "body_bytes" one.
//
//   cards_get.php  POST cursor=N
//     The player's cards changed after change number N, oldest change first, at most 200:
//     {"code":0,"cards":BATCH,"cursor":"M","more":"0"|"1"}. M is the change number of the
//     last card sent (N when none); "more" is "1" when more cards changed after M. A cursor
//     beyond the player's latest change (a service that lost data since, or another
//     account's) is read as 0, and the reply's cursor says so.

#include <string>
#include <vector>

#include "server/ScriptRouter.h"

class WebGameService;

// The most cards one store or one fetch carries, and that one player may hold.
const int kCardsPerRequest = 200;
const int64_t kCardsPerPlayer = 50000;

void InstallCardScripts(ScriptRouter& router, WebGameService& service);
// The scripts whose bodies may be as long as the batch limit.
const std::vector<std::string>& CardBatchScripts();
