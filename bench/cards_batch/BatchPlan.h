#pragma once
// BatchPlan: the review batches both sides of the benchmark store, the same ones in the same
// order. Batch i belongs to player i % players and reviews 200 of that player's 1,000 cards
// (the next 200 words each time round) at a time later than any before, so that every card
// of every batch is written.

#include <cstdint>
#include <vector>

#include "server/GameStore.h"

const int kBatchCards = 200;

std::vector<StoredCard> ReviewBatch(int batch, int players, int cardsEach);
