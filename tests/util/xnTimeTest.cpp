/*
 * Checks the millisecond tick against the system clock and across a sleep, and the split of a Unix
 * timestamp into date parts and weekday.
 */
#include "util/xnTime.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdlib>

namespace {

TEST(TickCount, IsTheLowWordOfWallClockMilliseconds) {
    struct timeval now;
    gettimeofday(&now, nullptr);
    const uint64_t wall = static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
    const uint32_t tick = xnGetTickCount();
    // The wall clock is read first, so the unsigned difference stays small even across a 32-bit
    // wrap; a tick behind it would give a huge value and fail.
    EXPECT_LE(static_cast<uint32_t>(tick - static_cast<uint32_t>(wall)), 1000u);
}

TEST(TickCount, SleepAdvancesTheTick) {
    const uint32_t before = xnGetTickCount();
    xnSleep(20);
    const uint32_t elapsed = xnGetTickCount() - before;
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(TimeStamp, ParsesLocalDateAndWeekday) {
    // The parts are in local time, so the zone is fixed before parsing; tzset makes the C library
    // take up the new TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    int year, month, day, hour, minute, second, weekday;
    // 2013-05-17 12:34:56 UTC, a Friday
    EXPECT_TRUE(xnParseTimeStamp(1368794096, year, month, day, hour, minute, second));
    EXPECT_EQ(year, 2013);
    EXPECT_EQ(month, 5);
    EXPECT_EQ(day, 17);
    EXPECT_EQ(hour, 12);
    EXPECT_EQ(minute, 34);
    EXPECT_EQ(second, 56);
    EXPECT_TRUE(xnParseTimeDayOfWeek(1368794096, weekday));
    EXPECT_EQ(weekday, 5);
    const int64_t stamp = xnGetTimeStamp();
    EXPECT_GT(stamp, 1700000000);
}

}  // namespace
