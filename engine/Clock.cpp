/*
 * Answers time queries through one replaceable pointer, which starts at a static system clock and
 * returns to it when null is installed.
 */
#include "engine/Clock.h"

#include <chrono>

namespace eng {

namespace {

class SystemClock : public Clock {
public:
    int64_t wallSeconds() const override { return static_cast<int64_t>(std::time(nullptr)); }
    int64_t tickMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

const SystemClock kSystemClock;
const Clock* gInstalled = &kSystemClock;

}  // namespace

std::tm Clock::localDate() const {
    // Reads the virtual wallSeconds(), so an installed clock that leaves localDate() alone still
    // gets a matching date.
    const std::time_t now = static_cast<std::time_t>(wallSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

const Clock& GameClock() {
    return *gInstalled;
}

void SetGameClock(const Clock* clock) {
    gInstalled = clock ? clock : &kSystemClock;
}

}  // namespace eng
