/*
 * Serves one shared reply while it is fresh; callers that find it stale each build their own,
 * outside the lock.
 */
#include "server/RankCache.h"

namespace {

const auto kLifetime = std::chrono::seconds(1);

}  // namespace

std::shared_ptr<const std::string> RankCache::Get(const std::function<bool(std::string&)>& build) {
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (valid_ && std::chrono::steady_clock::now() - builtAt_ < kLifetime) return body_;
        generation = generation_;
    }
    // Built outside the lock: a slow database holds back nobody who could be served.
    auto began = std::chrono::steady_clock::now();
    std::string text;
    bool keep = build(text);
    auto body = std::make_shared<const std::string>(std::move(text));
    if (!keep) return body;
    std::lock_guard<std::mutex> lock(mutex_);
    // An Invalidate during the build has raised the generation: this body may predate the new
    // score, so only this caller gets it.
    if (generation == generation_) {
        body_ = body;
        // Age runs from before the build, as its data may be that old.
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
