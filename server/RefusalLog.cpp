/*
 * Logs the first refusal of an address in a window at once and only counts the later ones. The
 * first call after the window's end writes those counts, so they wait until another refusal comes.
 */
#include "server/RefusalLog.h"

#include "server/ServiceLog.h"
#include "server/ServiceMetrics.h"

void RefusalLog::Note(const std::string& address, const char* limit) {
    ServiceMetrics::Shared().CountRefusal(limit);
    std::lock_guard<std::mutex> lock(mutex_);
    auto now = std::chrono::steady_clock::now();
    if (now - windowStart_ >= std::chrono::minutes(1)) {
        for (const auto& entry : heldBack_) {
            if (entry.second > 0) {
                Json::Value fields(Json::objectValue);
                fields["client"] = entry.first;
                fields["held_back"] = entry.second;
                ServiceLog::Shared().Write(LogLevel::Warning, "refused", fields);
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
    // Zero means logged with nothing held back: three refusals leave 2 here, and an entry still at
    // 0 gets no summary line.
    heldBack_[address] = 0;
    Json::Value fields(Json::objectValue);
    fields["client"] = address;
    fields["limit"] = limit;
    ServiceLog::Shared().Write(LogLevel::Warning, "refused", fields);
}
