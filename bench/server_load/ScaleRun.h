#pragma once
// ScaleRun: the deployment's shape under load. A throw-away PostgreSQL cluster, durable
// (fsync, synchronous commits and full-page writes on, as a deployment runs it), filled with
// `players` players, then one, two and three tesvo-servers behind the deployment's front
// (HAProxy with TLS, deploy/haproxy.cfg.template), the same wrk mixed load through the front
// each time. Then, with three servers, what the front's CPU costs per game call:
// the game's client reusing connections and TLS sessions, against wrk's requests on
// kept-alive connections, and, to compare, a resumed and a full TLS handshake a call. The
// front, PostgreSQL, each server and the clients are pinned to cores of their own.

#include <string>

#include "bench/server_load/WrkRun.h"

// The front's CPU per game call, in microseconds, and the calls it was measured over.
struct FrontCost {
    double microsecondsPerCall = 0;
    long calls = 0, failed = 0;
};

struct ScaleResult {
    bool ran = false;
    std::string whyNot;                                 // why there is no result, when ran is false
    WrkResult servers[3];                               // one, two, three servers
    double frontMicrosecondsPerRequest[3] = {0, 0, 0};  // under each mixed load
    FrontCost keptAlive, reusing, resumed, fullHandshake;  // three servers, rank.php
    double fillSeconds = 0;
    bool comparable = false;  // enough cores for every piece to have its own
    bool durable = true;      // fsync on (TESVO_BENCH_FSYNC=off: the comparison without)
};

ScaleResult RunScale(const std::string& directory, int players, int seconds);
