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

// Runs `wrk --latency -t4 -c CONNECTIONS -d SECONDS [-s script] url`, pinned with taskset to
// `cores` unless that is empty; a reply slower than 2 s counts as a time-out error.
WrkResult RunWrk(const std::string& url, int connections, int seconds,
                 const std::string& scriptPath, const std::string& cores = std::string());
