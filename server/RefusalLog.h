#pragma once
// RefusalLog: tells the operator which addresses run into which limit, one line per address
// and minute at most, so that a flood cannot flood the log too. Lines go to standard error:
//   "refused ADDRESS: LIMIT" for the first refusal of an address in a minute, and
//   "refused ADDRESS: N more in the last minute" when the minute ends, if more came.
// Safe to use from several threads.

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

class RefusalLog {
public:
    explicit RefusalLog(std::FILE* out = stderr) : out_(out) {}
    void Note(const std::string& address, const char* limit);

private:
    std::mutex mutex_;
    std::FILE* out_;
    std::chrono::steady_clock::time_point windowStart_{};
    std::unordered_map<std::string, int> heldBack_;  // refusals not logged, by address
};
