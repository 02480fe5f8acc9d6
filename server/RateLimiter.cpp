/*
 * Keeps one counter per key in a table that Allow, Exhausted and Count share under the lock, each
 * emptying it through RollWindow once the window is over.
 */
#include "server/RateLimiter.h"

void RateLimiter::RollWindow() {
    Clock::time_point now = testNow_ == Clock::time_point{} ? Clock::now() : testNow_;
    if (now - windowStart_ >= window_) {
        windowStart_ = now;
        counts_.clear();
    }
}

bool RateLimiter::Allow(const std::string& key, int perMinute) {
    std::lock_guard<std::mutex> lock(mutex_);
    RollWindow();
    // Refused events count too: with perMinute 2, the third call makes 3 and returns false.
    return ++counts_[key] <= perMinute;
}

bool RateLimiter::Exhausted(const std::string& key, int perMinute) {
    std::lock_guard<std::mutex> lock(mutex_);
    RollWindow();
    auto found = counts_.find(key);
    return found != counts_.end() && found->second >= perMinute;
}

void RateLimiter::Count(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    RollWindow();
    ++counts_[key];
}
