#pragma once
// WrkRun: one run of the wrk load generator and the figures read from its report.

#include <string>

struct WrkResult {
    bool ran = false;
    double requestsPerSecond = 0;
    long requests = 0;
    long errors = 0;  // socket errors, non-2xx replies and replies the script rejected
    double latencyP50Ms = 0;
    double latencyP99Ms = 0;
    double latencyMaxMs = 0;
    std::string report;  // wrk's own output
};

// Runs `wrk --latency -t THREADS -c CONNECTIONS -d SECONDS [-s script] url`.
WrkResult RunWrk(const std::string& url, int connections, int seconds,
                 const std::string& scriptPath);
