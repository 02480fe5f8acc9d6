/*
 * Keeps a count per address for the current window and prints when an address first appears or the
 * window closes.
 */
#include "server/RefusalLog.h"

void RefusalLog::Note(const std::string& address, const char* limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto now = std::chrono::steady_clock::now();
    if (now - windowStart_ >= std::chrono::minutes(1)) {
        // Runs on the first Note after the minute is over, so these totals wait for another
        // refusal.
        for (const auto& entry : heldBack_) {
            if (entry.second > 0) {
                std::fprintf(out_, "refused %s: %d more in the last minute\n", entry.first.c_str(),
                             entry.second);
            }
        }
        heldBack_.clear();
        windowStart_ = now;
    }
    auto found = heldBack_.find(address);
    if (found != heldBack_.end()) {
        ++found->second;
        return;
    }
    // Zero means the first line is out and nothing has been held back yet.
    heldBack_[address] = 0;
    std::fprintf(out_, "refused %s: %s\n", address.c_str(), limit);
    std::fflush(out_);
}
