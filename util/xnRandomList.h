// Weighted random pick.
#pragma once

#include <cstdint>
#include <vector>

#pragma GCC visibility push(default)

// An index drawn with probability about weights[i] / total; -1 for an empty list, a zero total,
// or when no index is reached (weights adding up to less than total).
int xnRandomList(const std::vector<int>& weights, int16_t total);

#pragma GCC visibility pop
