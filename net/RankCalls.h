#pragma once
// Score and ranking calls of the web service.

#include <cstdint>
#include <deque>

#include "data/SaveData.h"

// Reports a new best score of the signed-in player. The outcome is not reported.
void SubmitScore(int32_t score);
// Fetches the ranking into `list`, which owns its records: on a readable reply with "code" 0
// the old records are deleted and one zeroed record per entry is appended, with login,
// highScore and avatar filled, in the reply's order. True when the request completed,
// whatever the reply said; the list is unchanged when it did not or the reply was refused
// or unreadable.
bool GetRank(std::deque<SaveData*>& list);
