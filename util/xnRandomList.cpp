/*
 * Picks an index by adding up scaled weights until the running sum passes a random draw.
 */
#include "util/xnRandomList.h"

#include <cstdlib>

int xnRandomList(const std::vector<int>& weights, int16_t total) {
    if (weights.empty() || total == 0) return -1;
    const long r = lrand48() % 32768;  // uniform over 0 .. 32767
    long sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Adding 1 before truncating makes shares of weights that add up to total reach at least
        // 32768, above any draw. Weights {1, 3} with total 4 give 8192 and 24576, so draws 0 to
        // 8191 pick index 0.
        sum += static_cast<int>(weights[i] * 32767.0 / total + 1.0);
        if (sum > r) return static_cast<int>(i);
    }
    return -1;
}
