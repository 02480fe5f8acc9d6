#pragma once
// The clock the game reads: wall seconds (stamina, cheer and gift dates), the local date, and
// a millisecond tick (pacing, touch timing). One process-wide clock, the system's unless a
// test installs its own; everything in the game that asks for the time asks it here.

#include <cstdint>
#include <ctime>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970.
    virtual int64_t wallSeconds() const = 0;
    // The local calendar date and time of wallSeconds() (struct tm: years since 1900, months 0-11).
    virtual std::tm localDate() const;
    // Milliseconds from an arbitrary start; never goes back.
    virtual int64_t tickMs() const = 0;
};

// The installed clock (the system's by default).
const Clock& GameClock();
// Installs `clock`, which the caller keeps alive while installed; null puts the system's back.
void SetGameClock(const Clock* clock);

}  // namespace eng
