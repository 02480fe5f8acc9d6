#pragma once
// Latencies: the times of one side's batches, in milliseconds, and how many failed.

#include <algorithm>
#include <cmath>
#include <vector>

struct Latencies {
    std::vector<double> ms;
    int failed = 0;

    // The `q` quantile (0.99 for p99) of the times; 0 when there are none.
    double Quantile(double q) const {
        if (ms.empty()) return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        size_t at = static_cast<size_t>(std::lround(q * static_cast<double>(sorted.size() - 1)));
        return sorted[std::min(at, sorted.size() - 1)];
    }
};
