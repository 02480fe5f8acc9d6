#pragma once
// A clock a test sets by hand, installed as the game's clock for its lifetime.
//   ManualClock clock;            // installed now, the clock before it back at scope end
//   clock.seconds = 1700000000;   // wall seconds
//   clock.SetDate(126, 4, 20);    // or a fixed local date, whatever the seconds say
//   clock.ms += 1000;             // the millisecond tick

#include <cstdint>
#include <ctime>
#include <optional>

#include "engine/Clock.h"

class ManualClock : public eng::Clock {
public:
    ManualClock() : previous_(&eng::GameClock()) { eng::SetGameClock(this); }
    ~ManualClock() override { eng::SetGameClock(previous_); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    int64_t wallSeconds() const override { return seconds; }
    std::tm localDate() const override { return date ? *date : eng::Clock::localDate(); }
    int64_t tickMs() const override { return ms; }

    // A local date: years since 1900, month 0-11, day 1-31.
    void SetDate(int year, int month, int day) {
        std::tm day0{};
        day0.tm_year = year;
        day0.tm_mon = month;
        day0.tm_mday = day;
        date = day0;
    }

    int64_t seconds = 1700000000;
    int64_t ms = 1000000;
    std::optional<std::tm> date;  // unset: the local date of `seconds`

private:
    const eng::Clock* previous_;
};
