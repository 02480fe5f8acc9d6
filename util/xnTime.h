// Millisecond tick, sleep and Unix time stamps. No state; callable from any thread.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

// Wall-clock milliseconds since 1970 modulo 2^32 (not monotonic: follows clock changes and
// wraps about every 49.7 days). Compare tick values as unsigned numbers.
uint32_t xnGetTickCount();

// Sleeps ms milliseconds.
void xnSleep(uint32_t ms);

// Current Unix time in seconds.
int64_t xnGetTimeStamp();

// Local date and time of a Unix time (read as a 32-bit time value): year with the century,
// month 1-12, day 1-31, hour, minute, second. Always true.
bool xnParseTimeStamp(int64_t unixTime, int& year, int& month, int& day, int& hour, int& minute,
                      int& second);

// Day of the week (0 = Sunday) of a Unix time in local time. Always true.
bool xnParseTimeDayOfWeek(int64_t unixTime, int& dayOfWeek);

#pragma GCC visibility pop
