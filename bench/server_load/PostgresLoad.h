#pragma once
// PostgresLoad: the benchmark's mixed load against two tesvo-servers sharing one PostgreSQL
// database, half the connections on each, both driven at once. The database is a fresh one
// on the server named by TESVO_TEST_DB, or else on a throw-away cluster started (and
// stopped) with tests/server/postgres_cluster.sh.

#include <string>

#include "bench/server_load/WrkRun.h"

struct PostgresLoadResult {
    bool ran = false;
    std::string whyNot;  // why there is no result, when ran is false
    WrkResult first, second;
    double requestsPerSecond = 0;  // both servers together
    long errors = 0;
};

// `mixScript` is the wrk script body that reads the globals COOKIE and BODY.
PostgresLoadResult RunPostgresLoad(int connections, int seconds, const std::string& mixScript);
