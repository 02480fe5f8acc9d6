#pragma once
// RateLimiter: counts events per key (an address, a login, an account) in windows of one
// minute (or another length). All counts start again when a new window begins, which also
// bounds the memory to what one window's requests can add. Safe to use from several threads.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimiter(Clock::duration window = std::chrono::minutes(1)) : window_(window) {}

    // Counts one event for `key`; false when that makes more than `perMinute` this minute.
    bool Allow(const std::string& key, int perMinute);
    // Whether `key` already had `perMinute` events this minute, counting none.
    bool Exhausted(const std::string& key, int perMinute);
    // Counts one event for `key` without any check.
    void Count(const std::string& key);

    // Tests move time by hand.
    void SetNowForTesting(Clock::time_point now) { testNow_ = now; }

private:
    // Caller holds mutex_.
    void RollWindow();

    const Clock::duration window_;
    std::mutex mutex_;
    Clock::time_point windowStart_{};
    Clock::time_point testNow_{};
    std::unordered_map<std::string, int> counts_;
};
