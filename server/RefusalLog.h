#pragma once
// RefusalLog: tells the operator which addresses run into which limit, one line per address
// and minute at most, so that a flood cannot flood the log too. Lines go to the service's log
// (ServiceLog) as event "refused": {"client":ADDRESS,"limit":LIMIT} for the first refusal of
// an address in a minute, and {"client":ADDRESS,"held_back":N} when the minute ends, if more
// came. Safe to use from several threads.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RefusalLog {
public:
    void Note(const std::string& address, const char* limit);

private:
    std::mutex mutex_;
    std::chrono::steady_clock::time_point windowStart_{};
    std::unordered_map<std::string, int> heldBack_;  // refusals not logged, by address
};
