#include "server/RankCache.h"

namespace {

const auto kLifetime = std::chrono::seconds(1);

}  // namespace

std::string RankCache::Get(const std::function<bool(std::string&)>& build) {
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (valid_ && std::chrono::steady_clock::now() - builtAt_ < kLifetime) return body_;
        generation = generation_;
    }
    // Built outside the lock: a slow database holds back nobody who could be served.
    auto began = std::chrono::steady_clock::now();
    std::string body;
    if (!build(body)) return body;
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation == generation_) {
        body_ = body;
        builtAt_ = began;
        valid_ = true;
    }
    return body;
}

void RankCache::Invalidate() {
    std::lock_guard<std::mutex> lock(mutex_);
    valid_ = false;
    ++generation_;
}
