/*
 * Checks the free helper functions: SQL text screening, splitting, trimming, number and character
 * conversion, weighted picks, calendar arithmetic, and file and process calls. Many have a narrow
 * and a wide form that are tested side by side. Several tests depend on process-wide state and set
 * it before calling the helpers: the locale, the random seed, the time zone and the current
 * directory. The locale and the directory are put back afterwards; the time zone stays UTC.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "util/xnHelpers.h"

namespace {

TEST(SqlCheck, RefusesQuotesBreaksAndDoubleHyphens) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"", true},
        {"-", true},
        {"a-b", true},
        {"plain text 42", true},
        {"it's", false},
        {"say \"hi\"", false},
        {"a--b", false},
        {"--", false},
        {"line\nbreak", false},
        {"carriage\rreturn", false},
        {"back\\slash", false},
        {"ctrl\x1aZ", false},
        {"ends with -", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xnCheckTxtForSQL(c.text), c.accepted) << c.text;
        const std::wstring wide(c.text, c.text + std::string(c.text).size());
        EXPECT_EQ(xnCheckTxtForSQLW(wide.c_str()), c.accepted) << c.text;
    }
    EXPECT_FALSE(xnCheckTxtForSQL(nullptr));
    EXPECT_FALSE(xnCheckTxtForSQLW(nullptr));
}

TEST(Split, KeepsOnlyNonEmptyPiecesInOrder) {
    std::vector<char*> pieces;
    // Each character of the last argument is a separator by itself, and runs of them or separators
    // at the ends yield no empty piece.
    xnSplitString(",,a,,bc;d,;", pieces, ",;");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_STREQ(pieces[0], "a");
    EXPECT_STREQ(pieces[1], "bc");
    EXPECT_STREQ(pieces[2], "d");
    xnDeleteSplitedString(pieces);
    EXPECT_TRUE(pieces.empty());
    xnSplitString(",,,", pieces, ",");
    EXPECT_TRUE(pieces.empty());
    xnSplitString("a", pieces, nullptr);  // nothing happens
    EXPECT_TRUE(pieces.empty());

    std::vector<wchar_t*> wide;
    xnSplitString(L"x  yz ", wide, L" ");
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(std::wstring(wide[1]), L"yz");
    xnDeleteSplitedString(wide);
}

TEST(TextCleanUp, TrimsOneSemicolonAndEveryTrailingBlank) {
    EXPECT_EQ(xnRemoveLastComma("a;;"), "a;");
    EXPECT_EQ(xnRemoveLastComma("a,"), "a,");
    // The cast picks the narrow overload; a bare nullptr would fit the wide one equally well.
    EXPECT_EQ(xnRemoveLastComma(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(xnRemoveLastComma(L"x;"), L"x");
    EXPECT_EQ(xnRemoveLastSpace("a b   "), "a b");
    EXPECT_EQ(xnRemoveLastSpace("a\t"), "a\t");
    EXPECT_EQ(xnRemoveLastSpace(L"   "), L"");
    EXPECT_EQ(xnMakeLower("AbC-Z\xC3\x84"), "abc-z\xC3\x84");  // only ASCII letters change
    EXPECT_EQ(xnMakeLower(L"QwE"), L"qwe");
    EXPECT_EQ(xnMakeLower(static_cast<const char*>(nullptr)), "");
}

TEST(Numbers, ConvertBothWays) {
    EXPECT_EQ(xnAtoi(" -42x"), -42);
    EXPECT_EQ(xnAtoui("4000000000"), 4000000000u);
    EXPECT_EQ(xnAtoi64("12345678901"), 12345678901LL);
    EXPECT_EQ(xnAtoui64("18446744073709551615"), 18446744073709551615ull);
    EXPECT_DOUBLE_EQ(xnAtod("2.5e3"), 2500.0);
    EXPECT_FLOAT_EQ(xnAtof("0.25"), 0.25f);
    EXPECT_EQ(xnAtoi(nullptr), 0);
    EXPECT_EQ(xnWtoi(L"17"), 17);
    EXPECT_DOUBLE_EQ(xnWtod(L"-1.5"), -1.5);
    // The wide 64-bit forms read only the 32-bit range.
    EXPECT_NE(xnWtoi64(L"12345678901"), 12345678901LL);
    EXPECT_EQ(xnWtoi64(L"-2000000000"), -2000000000LL);
    EXPECT_NE(xnWtoui64(L"12345678901"), 12345678901ull);
    EXPECT_EQ(xnWtoui64(L"4000000000"), 4000000000ull);
    // A negative number wraps in 32 bits, not 64: 2^32 - 1 is 4294967295.
    EXPECT_EQ(xnWtoui64(L"-1"), 4294967295ull);

    EXPECT_EQ(xnItoa(-7), "-7");
    EXPECT_EQ(xnItoa(7u), "7");
    EXPECT_EQ(xnLtoa(-9000000000L), "-9000000000");
    EXPECT_EQ(xnItoa64(18446744073709551615ull), "18446744073709551615");
    EXPECT_EQ(xnFtoa(1.5), "1.500000");
    EXPECT_EQ(xnFtoa(0.25f), "0.250000");
    EXPECT_EQ(xnItow(-3), L"-3");
    EXPECT_EQ(xnItow64(123456789012LL), L"123456789012");
    EXPECT_EQ(xnFtow(2.0), L"2.000000");
}

TEST(WideText, RoundTripsUtf8) {
    // The conversions follow the C locale, so without a UTF-8 one the CJK bytes would not decode.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    const char* text = "a\xE4\xB8\xAD\xE6\x96\x87z";  // a, two CJK characters, z
    const std::wstring wide = xnMultiByteToWideChar(text, 0);
    EXPECT_EQ(wide.size(), 4u);
    EXPECT_EQ(xnWideCharToMultiByte(wide.c_str(), 0), text);
    // The second argument counts wide characters, not bytes: two give the a and the first CJK
    // character, which take four bytes. Zero converts the whole text.
    EXPECT_EQ(xnMultiByteToWideChar(text, 2), wide.substr(0, 2));
    EXPECT_EQ(xnMultiByteToWideChar(nullptr, 3), L"");
    EXPECT_EQ(xnMultiByteToWideChar("", 0), L"");
    EXPECT_EQ(xnWideCharToMultiByte(nullptr, 0), "");
    std::setlocale(LC_ALL, "C");
}

TEST(RandomPick, FollowsTheWeights) {
    EXPECT_EQ(xnRandomList({}, 4), -1);
    // A fixed seed makes the draws, and so the counts, repeat on each run.
    srand48(2024);
    const int draws = 40000;
    int counts[3] = {};
    for (int i = 0; i < draws; ++i) {
        // With a total of 4 the weights 1, 1, 2 stand for a quarter, a quarter and a half of the
        // draws.
        const int pick = xnRandomList({1, 1, 2}, 4);
        ASSERT_GE(pick, 0);
        ASSERT_LE(pick, 2);
        ++counts[pick];
    }
    // Expected 10000 : 10000 : 20000; the bounds are more than ten standard deviations wide.
    EXPECT_NEAR(counts[0], 10000, 1000);
    EXPECT_NEAR(counts[1], 10000, 1000);
    EXPECT_NEAR(counts[2], 20000, 1000);
    EXPECT_EQ(xnRandomList({0, 0}, 100), -1);  // the shares add up to 2
}

// Leaves the weekday and the milliseconds at zero, since the comparisons here work to the second.
SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second) {
    SYSTEMTIME st = {};
    st.wYear = static_cast<uint16_t>(year);
    st.wMonth = static_cast<uint16_t>(month);
    st.wDay = static_cast<uint16_t>(day);
    st.wHour = static_cast<uint16_t>(hour);
    st.wMinute = static_cast<uint16_t>(minute);
    st.wSecond = static_cast<uint16_t>(second);
    return st;
}

// Pins the local time zone to UTC before each test, so that expected Unix times are fixed numbers
// and no daylight saving shift stretches or shortens a day. tzset makes the C library take up the
// new TZ value.
class Calendar : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(Calendar, FileTimesUseThePublishedEpochOffset) {
    FILETIME ft;
    xnUnixTimeToFileTime(0, &ft);
    const uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // FILETIME counts 100-nanosecond ticks from 1601; the 11644473600 seconds up to 1970 times
    // 10000000 give this number.
    EXPECT_EQ(ticks, 116444736000000000ull);
    unsigned char raw[8];
    std::memcpy(raw, &ft, 8);
    // The lowest byte of the ticks is 0x00; with the high word first, raw[0] would be 0xDE.
    EXPECT_EQ(raw[0], ticks & 0xff);  // low word first

    const SYSTEMTIME noon = At(2013, 5, 17, 12, 34, 56);
    xnSystemTimeToFileTime(&noon, &ft);
    time_t unixTime = 0;
    FileTimeToUnixTime(&ft, &unixTime);
    // 12:34:56 is 45296 seconds into day 15842 after the epoch.
    EXPECT_EQ(unixTime, 1368794096);
    SYSTEMTIME back = {};
    xnFileTimeToSystemTime(&ft, &back);
    EXPECT_TRUE(xnSYSTEMTIME_EQUAL(back, noon));
    // The input carries no weekday and the comparison ignores it, so it is checked apart: 17 May
    // 2013 was a Friday, counting from Sunday as 0.
    EXPECT_EQ(back.wDayOfWeek, 5);
    EXPECT_EQ(back.wMilliseconds, 0);
}

TEST_F(Calendar, ComparesByTheSecond) {
    SYSTEMTIME a = At(2020, 2, 28, 23, 59, 59);
    SYSTEMTIME b = a;
    b.wMilliseconds = 999;
    b.wDayOfWeek = 3;
    EXPECT_TRUE(xnSYSTEMTIME_EQUAL(a, b));
    EXPECT_TRUE(xnSYSTEMTIME_SMALLER_EQUAL(a, b));
    EXPECT_TRUE(xnSYSTEMTIME_GREATER_EQUAL(a, b));
    EXPECT_FALSE(xnSYSTEMTIME_SMALLER(a, b));
    const SYSTEMTIME later = At(2020, 2, 29, 0, 0, 1);
    // 2020 is a leap year, so the step goes from 28 to 29 February: one second to midnight and one
    // past it.
    EXPECT_DOUBLE_EQ(xnSYSTEMTIME_DIFF(later, a), 2.0);
    EXPECT_TRUE(xnSYSTEMTIME_SMALLER(a, later));
    EXPECT_TRUE(xnSYSTEMTIME_GREATER(later, a));
    EXPECT_TRUE(xnSYSTEMTIME_NOT_EQUAL(later, a));
    EXPECT_FALSE(xnSYSTEMTIME_GREATER_EQUAL(a, later));

    FILETIME fa, fl;
    xnSystemTimeToFileTime(&a, &fa);
    xnSystemTimeToFileTime(&later, &fl);
    EXPECT_EQ(xnCompareFileTime(fa, fl), -1);
    EXPECT_EQ(xnCompareFileTime(fl, fa), 1);
    EXPECT_EQ(xnCompareFileTime(fa, fa), 0);
    // One second in FILETIME ticks, the unit for the period lengths below.
    const int64_t second = 10000000;
    EXPECT_DOUBLE_EQ(xnPeriodsBetween(second, a, later), 2.0);
    EXPECT_DOUBLE_EQ(xnPeriodsBetween(second, later, a), 2.0);
    const SYSTEMTIME moved = xnAddDiff(second * 60, 24 * 60, a);  // one day in minutes
    EXPECT_TRUE(xnSYSTEMTIME_EQUAL(moved, At(2020, 2, 29, 23, 59, 59)));
}

TEST_F(Calendar, MovesDatesThroughMonthEnds) {
    const SYSTEMTIME base = At(2021, 12, 31, 23, 50, 0);
    SYSTEMTIME out = {};
    xnCurDateTimeAdd(1, &base, &out);
    EXPECT_TRUE(xnSYSTEMTIME_EQUAL(out, At(2022, 1, 1, 23, 50, 0)));
    xnCurDateTimeAddMins(15, &base, &out);
    EXPECT_TRUE(xnSYSTEMTIME_EQUAL(out, At(2022, 1, 1, 0, 5, 0)));

    SYSTEMTIME now = {}, ahead = {}, behind = {};
    xnGetLocalTime(&now);
    // Without a base date the helpers start from the current time; the tolerance of 2.0 seconds
    // allows for the clock moving between calls.
    xnCurDateTimeAdd(2, &ahead);
    EXPECT_NEAR(xnSYSTEMTIME_DIFF(ahead, now), 2 * 86400.0, 2.0);
    xnCurDateTimeSubSec(30, &behind);
    EXPECT_NEAR(xnSYSTEMTIME_DIFF(now, behind), 30.0, 2.0);
    xnCurDateTimeHour(1.5, &ahead);  // the sum of hours is truncated: one hour on
    EXPECT_NEAR(xnSYSTEMTIME_DIFF(ahead, now), 3600.0, 2.0);
    xnCurDateTimeSec(90.9, &ahead);
    EXPECT_NEAR(xnSYSTEMTIME_DIFF(ahead, now), 90.0, 2.0);
    xnCurDateTimeAddMins(-5, &ahead);
    EXPECT_NEAR(xnSYSTEMTIME_DIFF(now, ahead), 300.0, 2.0);
    xnGetLocalTime(nullptr);  // nothing
}

TEST(SystemHelpers, FilesFoldersAndProcess) {
    char cwd[4096];
    const int length = xnGetCurrentDirectory(cwd, sizeof cwd);
    ASSERT_GT(length, 0);
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(cwd));
    EXPECT_EQ(xnGetCurrentDirectory(static_cast<char*>(nullptr), 10), 0);
    wchar_t wideCwd[4096];
    EXPECT_EQ(xnGetCurrentDirectory(wideCwd, 4096), length);

    const std::string folder = ::testing::TempDir() + "xn_helpers_dir";
    // Clears a folder left by an earlier run; the result is ignored because normally there is
    // none.
    rmdir(folder.c_str());
    EXPECT_TRUE(xnCreateDirectory(folder.c_str()));
    EXPECT_FALSE(xnCreateDirectory(folder.c_str()));  // exists already
    // xnPrintLog writes into the current directory, so the log lands in this folder.
    ASSERT_TRUE(xnSetCurrentDirectory(folder.c_str()));
    EXPECT_FALSE(xnSetCurrentDirectory(static_cast<const char*>(nullptr)));

    xnPrintLog("first line");
    // Writes no line: the log is expected to end after the other two.
    xnPrintLog("");
    xnPrintLog(std::string(300, 'x').c_str());
    const std::string logName = "log_" + std::to_string(xnGetCurrentProcessID()) + ".log";
    std::ifstream log(logName);
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    ASSERT_GT(line.size(), 23u);
    EXPECT_EQ(line[0], '[');
    // The prefix is 23 characters: the opening bracket, 19 characters, then the closing bracket
    // and two spaces.
    EXPECT_EQ(line.substr(20, 3), "]  ");
    EXPECT_EQ(line.substr(23), "first line");
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_EQ(line.substr(23), std::string(259, 'x'));
    EXPECT_FALSE(std::getline(log, line));

    FILE* file = std::fopen(logName.c_str(), "rb");
    // Starts at an offset other than 0 to show that xnFileLength restores the position.
    std::fseek(file, 5, SEEK_SET);
    EXPECT_GT(xnFileLength(file), 23 + 10);
    EXPECT_EQ(std::ftell(file), 5);
    std::fclose(file);
    std::remove(logName.c_str());

    ASSERT_TRUE(xnSetCurrentDirectory(cwd));
    // rmdir succeeds only on an empty folder, so the log has to be removed first.
    EXPECT_EQ(rmdir(folder.c_str()), 0);
    EXPECT_EQ(xnStricmp("HeLLo", "hello"), 0);
    // Letters are compared without regard to case; as raw ASCII, a (97) would come after B (66).
    EXPECT_LT(xnStricmp("a", "B"), 0);
}

TEST(SystemHelpers, ReportsFreeMemory) {
    // The results depend on the machine, so just their ranges are checked.
    const int kb = xnGetFreeMemoryInKB();
    const int percent = xnGetFreeMemoryPercent();
    EXPECT_GT(kb, 0);
    EXPECT_GT(percent, 0);
    EXPECT_LE(percent, 100);
}

}  // namespace
