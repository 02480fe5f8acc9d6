#pragma once
// ScaleRun: the deployment's shape under load. A throw-away PostgreSQL cluster filled with
// `players` players, then one, two and three tesvo-servers behind the deployment's nginx
// front (TLS, deploy/nginx.conf.template), the same wrk mixed load through the front each
// time. nginx, PostgreSQL, each server and wrk are pinned to cores of their own.

#include <string>

#include "bench/server_load/WrkRun.h"

struct ScaleResult {
    bool ran = false;
    std::string whyNot;    // why there is no result, when ran is false
    WrkResult servers[3];  // one, two, three servers
    double fillSeconds = 0;
    bool comparable = false;  // enough cores for every piece to have its own
};

ScaleResult RunScale(const std::string& directory, int players, int seconds);
