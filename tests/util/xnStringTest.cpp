/*
 * Checks the bounded string helpers for narrow and wide text: copying, appending, formatting and
 * forced termination. Copy and append cases sit in tables run by one loop, which declares a fresh
 * eight-character buffer per case so that no result carries over. Buffers filled with '#'
 * beforehand show which positions a call wrote and which it left alone.
 */
#include "util/xnString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct CopyCase {
    const char* source;
    int size;
    const char* expected;  // the whole buffer, unwritten bytes shown as '#'
};

TEST(BoundedCopy, WritesTheWholeBufferAndAlwaysTerminates) {
    // A short source is padded with zeros up to the size, so "ab" with size 8 gives two letters
    // and six zeros. Size 0 and a null source must leave the buffer as it was.
    const CopyCase cases[] = {
        {"abcdefghij", 8, "abcdefg\0"}, {"ab", 8, "ab\0\0\0\0\0\0"}, {"", 3, "\0\0\0#####"},
        {"abc", 1, "\0#######"},        {"abc", 0, "########"},      {nullptr, 8, "########"},
    };
    for (const CopyCase& c : cases) {
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(xnStrcpy(buffer, c.size, c.source), buffer);
        // Compares all eight bytes; a string comparison would end at the first zero and miss the
        // padding and the untouched '#' bytes.
        EXPECT_EQ(std::memcmp(buffer, c.expected, sizeof buffer), 0)
            << "source " << (c.source ? c.source : "(null)") << " size " << c.size;
    }
    EXPECT_EQ(xnStrcpy(nullptr, 8, "abc"), nullptr);
}

TEST(BoundedCopy, WideCopiesFollowTheSameLimits) {
    wchar_t buffer[6];
    xnWcscpy(buffer, 6, L"abcdefgh");
    EXPECT_EQ(std::wstring(buffer), L"abcde");

    wmemset(buffer, L'#', 6);
    xnWcsncpy(buffer, 6, L"abcdefgh", 2);
    EXPECT_EQ(std::wstring(buffer, 6), std::wstring(L"ab\0\0\0\0", 6));
    // The count equals the buffer size here, and the terminator still gets its place, so five
    // letters are kept.
    xnWcsncpy(buffer, 6, L"abcdefgh", 6);
    EXPECT_EQ(std::wstring(buffer), L"abcde");
    wmemset(buffer, L'#', 6);
    xnWcsncpy(buffer, 6, L"abc", 0);
    EXPECT_EQ(std::wstring(buffer, 6), L"######");
}

struct AppendCase {
    const char* start;
    const char* source;
    int count;
    const char* expected;
};

TEST(BoundedAppend, AppendsAtMostCountAndNeverPastTheRoom) {
    const AppendCase cases[] = {
        {"ab", "cdefgh", -1, "abcdefg"},  // negative count: as much as fits in 8 bytes
        {"ab", "cdefgh", 2, "abcd"},     {"ab", "cd", 10, "abcd"},
        {"ab", "cdefgh", 0, "ab"},       {"abcdefg", "x", -1, "abcdefg"},  // full already
    };
    for (const AppendCase& c : cases) {
        char buffer[8] = {};
        std::strcpy(buffer, c.start);
        xnStrcat(buffer, sizeof buffer, c.source, c.count);
        EXPECT_STREQ(buffer, c.expected) << c.start << " + " << c.source << " / " << c.count;
    }
    // With no zero in the array there is no end to append at: the last byte becomes the terminator
    // and "x" is dropped.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    xnStrcat(unterminated, 4, "x", -1);
    EXPECT_EQ(std::string(unterminated, 4), std::string("abc\0", 4));

    wchar_t wide[6] = L"ab";
    xnWcscat(wide, 6, L"cdefgh", -1);
    EXPECT_EQ(std::wstring(wide), L"abcde");
}

TEST(BoundedFormat, KeepsAtMostSizeMinusTwoCharacters) {
    char buffer[8];
    // Size 5 keeps three digits, yet the call returns 5, so the result can't be used as the length
    // of the stored text.
    EXPECT_EQ(xnSprintf(buffer, 5, "%d", 12345), 5);
    EXPECT_STREQ(buffer, "123");
    EXPECT_EQ(xnSprintf(buffer, 8, "%s-%d", "a", 7), 3);
    EXPECT_STREQ(buffer, "a-7");
    EXPECT_EQ(xnSprintf(nullptr, 8, "x"), -1);
    EXPECT_EQ(xnSprintf(buffer, 0, "x"), -1);

    wchar_t wide[8];
    EXPECT_EQ(xnSwprintf(wide, 8, L"%d", 42), 2);
    EXPECT_EQ(std::wstring(wide), L"42");
    EXPECT_EQ(xnSwprintf(wide, 0, L"%d", 42), -1);
}

TEST(BoundedFormat, SetLastChrNullTerminatesAtTheEnd) {
    char buffer[4] = {'a', 'b', 'c', 'd'};
    xnSetLastChrNull(buffer, 4);
    EXPECT_EQ(buffer[3], '\0');
    xnSetLastChrNull(buffer, 0);  // nothing, no crash
    wchar_t wide[2] = {L'a', L'b'};
    xnSetLastChrNull(wide, 2);
    EXPECT_EQ(wide[1], L'\0');
}

}  // namespace
