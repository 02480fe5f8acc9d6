#pragma once
// AnchorBatches: the anchor of the benchmark, the same review batches stored straight
// through the database's own client library, with no service in between: for each batch one
// durable transaction that locks the owner's row, writes the 200 later reviews under new
// change numbers and moves the owner's count on. SQLite in WAL mode with every commit synced
// (synchronous=FULL); PostgreSQL through libpq, its commit as durable as the cluster is.

#include <string>
#include <vector>

#include "bench/cards_batch/Latencies.h"

Latencies TimeSqliteBatches(const std::string& path, const std::vector<std::string>& logins,
                            int first, int batches, int cardsEach);
Latencies TimePostgresBatches(const std::string& uri, const std::vector<std::string>& logins,
                              int first, int batches, int cardsEach);
