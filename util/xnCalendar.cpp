/*
 * Converts between local calendar fields, Unix seconds and 100-ns ticks, and does date arithmetic
 * and comparison on top. Unix seconds are the hub: UnixTimeOf leads from a SYSTEMTIME to them and
 * xnUnixTimeToSystemTime leads back, with mktime and localtime_r applying the process's time zone.
 * The xnCurDateTime functions change one field of a broken-down time and let mktime carry the
 * excess, whereas xnAddDiff and xnPeriodsBetween calculate in ticks. Results are whole seconds
 * wherever a value passes through time_t.
 */
#include "util/xnCalendar.h"

namespace {

struct tm LocalNow() {
    const time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    return local;
}

// A SYSTEMTIME read as a local date and time; daylight saving is left to mktime.
time_t UnixTimeOf(const SYSTEMTIME& st) {
    // struct tm counts years from 1900 and months from 0, so 2013 is stored as 113 and December as
    // 11.
    struct tm local = {};
    local.tm_year = st.wYear - 1900;
    local.tm_mon = st.wMonth - 1;
    local.tm_mday = st.wDay;
    local.tm_hour = st.wHour;
    local.tm_min = st.wMinute;
    local.tm_sec = st.wSecond;
    local.tm_isdst = -1;
    return mktime(&local);
}

// mktime accepts fields outside their usual range and carries them over: 32 January becomes 1
// February, and minute 70 becomes minute 10 of the next hour.
void Normalise(struct tm& local, SYSTEMTIME* out) {
    xnUnixTimeToSystemTime(mktime(&local), out);
}

int64_t Ticks(const FILETIME& ft) {
    // Widens the high word before shifting, since shifting a 32-bit value by 32 is undefined. High
    // 1 and low 5 give 4294967301.
    return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) |
                                ft.dwLowDateTime);
}

FILETIME FromTicks(int64_t ticks) {
    const uint64_t bits = static_cast<uint64_t>(ticks);
    return FILETIME{static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)};
}

}  // namespace

void xnGetLocalTime(SYSTEMTIME* st) {
    if (st) xnUnixTimeToSystemTime(time(nullptr), st);
}

void xnUnixTimeToSystemTime(time_t t, SYSTEMTIME* st) {
    if (!st) return;
    struct tm local = {};
    localtime_r(&t, &local);
    st->wYear = static_cast<uint16_t>(local.tm_year + 1900);
    st->wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    st->wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    st->wDay = static_cast<uint16_t>(local.tm_mday);
    st->wHour = static_cast<uint16_t>(local.tm_hour);
    st->wMinute = static_cast<uint16_t>(local.tm_min);
    st->wSecond = static_cast<uint16_t>(local.tm_sec);
    st->wMilliseconds = 0;
}

void xnCurDateTimeAdd(int days, SYSTEMTIME* out) {
    struct tm local = LocalNow();
    local.tm_mday += days;
    Normalise(local, out);
}

void xnCurDateTimeAddMins(int minutes, SYSTEMTIME* out) {
    struct tm local = LocalNow();
    local.tm_min += minutes;
    Normalise(local, out);
}

void xnCurDateTimeSubSec(int seconds, SYSTEMTIME* out) {
    struct tm local = LocalNow();
    local.tm_sec -= seconds;
    Normalise(local, out);
}

void xnCurDateTimeHour(double hours, SYSTEMTIME* out) {
    struct tm local = LocalNow();
    // The cast cuts the sum towards zero and leaves the minutes alone: at 10:20, adding 1.75 gives
    // 11.75 and so 11:20.
    local.tm_hour = static_cast<int>(local.tm_hour + hours);
    Normalise(local, out);
}

void xnCurDateTimeSec(double seconds, SYSTEMTIME* out) {
    struct tm local = LocalNow();
    // Only the amount is cut, towards zero: 1.9 adds 1 and -1.9 subtracts 1.
    local.tm_sec += static_cast<int>(seconds);
    Normalise(local, out);
}

// A null base leaves out untouched. The base is read in full before out is written, so both may
// point to the same object.
void xnCurDateTimeAdd(int days, const SYSTEMTIME* base, SYSTEMTIME* out) {
    if (!base) return;
    const time_t t = UnixTimeOf(*base);
    struct tm local = {};
    localtime_r(&t, &local);
    local.tm_mday += days;
    Normalise(local, out);
}

void xnCurDateTimeAddMins(int minutes, const SYSTEMTIME* base, SYSTEMTIME* out) {
    if (!base) return;
    const time_t t = UnixTimeOf(*base);
    struct tm local = {};
    localtime_r(&t, &local);
    local.tm_min += minutes;
    Normalise(local, out);
}

void FileTimeToUnixTime(const FILETIME* ft, time_t* t) {
    if (!ft || !t) return;
    // The integer division drops part seconds: 25000000 ticks past the epoch offset give 2. The
    // result must fit 32 bits, a limit that xnFileTimeToSystemTime and xnAddDiff share.
    const int64_t seconds = (Ticks(*ft) - XN_FILETIME_EPOCH_OFFSET) / XN_FILETIME_TICKS_PER_SECOND;
    *t = static_cast<time_t>(static_cast<int32_t>(seconds));
}

// Time 0 gives exactly the epoch offset. t is widened to 64 bits first, so the product does not
// depend on the width of time_t.
void xnUnixTimeToFileTime(time_t t, FILETIME* ft) {
    if (!ft) return;
    *ft = FromTicks(static_cast<int64_t>(t) * XN_FILETIME_TICKS_PER_SECOND +
                    XN_FILETIME_EPOCH_OFFSET);
}

void xnFileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
    if (!ft || !st) return;
    time_t t = 0;
    FileTimeToUnixTime(ft, &t);
    xnUnixTimeToSystemTime(t, st);
}

void xnSystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
    if (!st || !ft) return;
    xnUnixTimeToFileTime(UnixTimeOf(*st), ft);
}

double xnSYSTEMTIME_DIFF(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return difftime(UnixTimeOf(a), UnixTimeOf(b));
}

// Compares the fields directly without mktime; the day of the week and the milliseconds play no
// part.
bool xnSYSTEMTIME_EQUAL(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

bool xnSYSTEMTIME_NOT_EQUAL(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return !xnSYSTEMTIME_EQUAL(a, b);
}

bool xnSYSTEMTIME_SMALLER(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return xnSYSTEMTIME_DIFF(a, b) < 0;
}

bool xnSYSTEMTIME_SMALLER_EQUAL(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return xnSYSTEMTIME_EQUAL(a, b) || xnSYSTEMTIME_SMALLER(a, b);
}

bool xnSYSTEMTIME_GREATER(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return !xnSYSTEMTIME_SMALLER_EQUAL(a, b);
}

bool xnSYSTEMTIME_GREATER_EQUAL(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return !xnSYSTEMTIME_SMALLER(a, b);
}

// Compares as unsigned 64-bit numbers, so the high word decides first: high 1, low 0 is later than
// high 0 with the largest low word.
int xnCompareFileTime(const FILETIME& a, const FILETIME& b) {
    const uint64_t x = static_cast<uint64_t>(Ticks(a));
    const uint64_t y = static_cast<uint64_t>(Ticks(b));
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Subtracts the earlier from the later, so the order of a and b does not matter. With a period of
// 600000000 ticks (one minute), times 90 seconds apart give 1.5. A period of 0 gives infinity or
// NaN.
double xnPeriodsBetween(int64_t period, const SYSTEMTIME& a, const SYSTEMTIME& b) {
    FILETIME first, second;
    xnSystemTimeToFileTime(&a, &first);
    xnSystemTimeToFileTime(&b, &second);
    const int64_t distance = xnCompareFileTime(first, second) == 1 ? Ticks(first) - Ticks(second)
                                                                   : Ticks(second) - Ticks(first);
    return static_cast<double>(distance) / static_cast<double>(period);
}

// A negative count moves back in time. The product must fit 64 bits, and part seconds are lost on
// the way back: period 5000000 with count 3 is 1.5 seconds and moves base by 1.
SYSTEMTIME xnAddDiff(int64_t period, int64_t count, const SYSTEMTIME& base) {
    FILETIME ft;
    xnSystemTimeToFileTime(&base, &ft);
    const FILETIME moved = FromTicks(Ticks(ft) + period * count);
    SYSTEMTIME result = {};
    xnFileTimeToSystemTime(&moved, &result);
    return result;
}
