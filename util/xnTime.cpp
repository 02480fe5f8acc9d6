/*
 * Reads the system clock and breaks Unix times into local calendar fields, with both parse
 * functions sharing one conversion helper.
 */
#include "util/xnTime.h"

#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace {

// The stamp is read as a 32-bit time value, as the library has always stored it.
struct tm LocalTimeOf32(int64_t unixTime) {
    // Values past 2147483647 wrap negative: 2147483648 becomes -2147483648, a date in 1901.
    time_t t = static_cast<time_t>(static_cast<int32_t>(unixTime));
    struct tm local = {};
    localtime_r(&t, &local);
    return local;
}

}  // namespace

uint32_t xnGetTickCount() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    // Unsigned arithmetic makes the wrap well defined: 4294968 s and 500000 us give 704 + 500 =
    // 1204.
    return static_cast<uint32_t>(now.tv_sec) * 1000u + static_cast<uint32_t>(now.tv_usec / 1000);
}

void xnSleep(uint32_t ms) {
    usleep(static_cast<useconds_t>(ms) * 1000u);
}

int64_t xnGetTimeStamp() {
    return static_cast<int64_t>(time(nullptr));
}

bool xnParseTimeStamp(int64_t unixTime, int& year, int& month, int& day, int& hour, int& minute,
                      int& second) {
    const struct tm local = LocalTimeOf32(unixTime);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
    return true;
}

bool xnParseTimeDayOfWeek(int64_t unixTime, int& dayOfWeek) {
    dayOfWeek = LocalTimeOf32(unixTime).tm_wday;
    return true;
}
