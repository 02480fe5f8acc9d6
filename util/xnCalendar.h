// Calendar values in the packed SYSTEMTIME (local date and time) and FILETIME (100-ns ticks
// since 1601-01-01 UTC) layouts, and conversions between them and Unix seconds. SYSTEMTIME
// inputs are read as local time (year, month, day, hour, minute, second; the day of the week
// and milliseconds are ignored); SYSTEMTIME outputs always have milliseconds 0.
// Null output pointers are ignored.
#pragma once

#include <cstdint>
#include <ctime>

#pragma GCC visibility push(default)

#pragma pack(push, 1)
struct SYSTEMTIME {
    uint16_t wYear;       // e.g. 2013
    uint16_t wMonth;      // 1-12
    uint16_t wDayOfWeek;  // 0 = Sunday
    uint16_t wDay;        // 1-31
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

struct FILETIME {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};
#pragma pack(pop)

static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is eight 16-bit fields");
static_assert(sizeof(FILETIME) == 8, "FILETIME is two 32-bit words");

// 100-ns ticks between 1601-01-01 and 1970-01-01, and ticks per second.
const int64_t XN_FILETIME_EPOCH_OFFSET = 116444736000000000LL;
const int64_t XN_FILETIME_TICKS_PER_SECOND = 10000000LL;

void xnGetLocalTime(SYSTEMTIME* st);
void xnUnixTimeToSystemTime(time_t t, SYSTEMTIME* st);

// The current local time moved by the amount (let mktime normalise the fields).
void xnCurDateTimeAdd(int days, SYSTEMTIME* out);
void xnCurDateTimeAddMins(int minutes, SYSTEMTIME* out);
void xnCurDateTimeSubSec(int seconds, SYSTEMTIME* out);
// Adds hours to the hour field and truncates the sum.
void xnCurDateTimeHour(double hours, SYSTEMTIME* out);
// Truncates seconds, then adds them.
void xnCurDateTimeSec(double seconds, SYSTEMTIME* out);
// base moved by the amount.
void xnCurDateTimeAdd(int days, const SYSTEMTIME* base, SYSTEMTIME* out);
void xnCurDateTimeAddMins(int minutes, const SYSTEMTIME* base, SYSTEMTIME* out);

// Unix seconds of a file time, kept in a 32-bit time value.
void FileTimeToUnixTime(const FILETIME* ft, time_t* t);
void xnUnixTimeToFileTime(time_t t, FILETIME* ft);
void xnFileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st);
void xnSystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft);

// a - b in seconds.
double xnSYSTEMTIME_DIFF(const SYSTEMTIME& a, const SYSTEMTIME& b);
// EQUAL compares year, month, day, hour, minute and second; SMALLER uses the difference.
bool xnSYSTEMTIME_EQUAL(const SYSTEMTIME& a, const SYSTEMTIME& b);
bool xnSYSTEMTIME_NOT_EQUAL(const SYSTEMTIME& a, const SYSTEMTIME& b);
bool xnSYSTEMTIME_SMALLER(const SYSTEMTIME& a, const SYSTEMTIME& b);
bool xnSYSTEMTIME_SMALLER_EQUAL(const SYSTEMTIME& a, const SYSTEMTIME& b);
bool xnSYSTEMTIME_GREATER(const SYSTEMTIME& a, const SYSTEMTIME& b);
bool xnSYSTEMTIME_GREATER_EQUAL(const SYSTEMTIME& a, const SYSTEMTIME& b);

// -1, 0 or 1 as a is earlier than, equal to or later than b.
int xnCompareFileTime(const FILETIME& a, const FILETIME& b);
// |a - b| in units of period 100-ns ticks.
double xnPeriodsBetween(int64_t period, const SYSTEMTIME& a, const SYSTEMTIME& b);
// base moved by period * count 100-ns ticks.
SYSTEMTIME xnAddDiff(int64_t period, int64_t count, const SYSTEMTIME& base);

#pragma GCC visibility pop
