#pragma once
// RankCache: the ranking reply, written once and served to every player until a better
// score comes in here, or until it is a second old (another server on the same database
// may have taken a better score meanwhile). Safe to use from several threads.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class RankCache {
public:
    // The cached reply, or the one `build` makes now (and keeps when it returns true). The
    // bytes are shared, never changed: a reply may be written from them after a rebuild.
    std::shared_ptr<const std::string> Get(const std::function<bool(std::string&)>& build);
    void Invalidate();

private:
    std::mutex mutex_;
    std::shared_ptr<const std::string> body_;
    std::chrono::steady_clock::time_point builtAt_{};
    bool valid_ = false;
    unsigned generation_ = 0;  // bumped by Invalidate, so a build that raced it is not kept
};
