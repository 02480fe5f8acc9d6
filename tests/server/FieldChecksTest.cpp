/*
 * Runs the field validators over values just inside and just outside what they accept, then checks
 * the SHA-256 helper against known digests. The validators share no state; each rejected value is
 * printed on failure, so a broken rule can be told from its input.
 */
#include "server/FieldChecks.h"

#include <gtest/gtest.h>

#include <climits>

#include "server/Sha256.h"

namespace {

TEST(FieldChecksTest, NumbersLoginsAndCheerTimes) {
    int32_t n = 0;
    EXPECT_TRUE(ParseInt32("-2147483648", n));
    EXPECT_EQ(n, INT32_MIN);
    for (const char* bad : {"", "-", "2147483648", "12abc", " 1", "1.5", "99999999999"}) {
        EXPECT_FALSE(ParseInt32(bad, n)) << bad;
    }
    EXPECT_TRUE(IsValidLogin("user_2345.a@b-c"));
    EXPECT_TRUE(IsValidLogin("a'b c"));
    EXPECT_TRUE(IsValidLogin("用户"));
    // The byte strings are malformed UTF-8: two overlong forms of "/", the surrogate U+D800,
    // U+110000 (past the last code point) and a three-byte character cut after two. The last login
    // is plain ASCII but 32 bytes long.
    for (const char* bad : {"", "a\tb", "\x7f", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80",
                            "\xf4\x90\x80\x80", "\xe7\x94", "0123456789012345678901234567890x"}) {
        EXPECT_FALSE(IsValidLogin(bad)) << bad;
    }
    EXPECT_TRUE(IsValidText("", 10));
    EXPECT_FALSE(IsValidText("0123456789x", 10));
    EXPECT_FALSE(IsValidText("a\nb", 10));
    EXPECT_TRUE(IsValidMessage("a\nb\r\n\tc", 10));
    for (const char* bad : {"a\x01", "\x1b[0m", "\x7f", "\v", "\xc0\xaf"}) {
        EXPECT_FALSE(IsValidMessage(bad, 10)) << bad;
    }
    EXPECT_TRUE(IsValidCheerTime("115-0-5 00:00:00"));
    EXPECT_TRUE(IsValidCheerTime("2000-01-01 00:00:00"));
    for (const char* bad : {"115-0-5", "115-0-5 00:00:00 ", "a-0-5 00:00:00", "1-2-3 00:00"}) {
        EXPECT_FALSE(IsValidCheerTime(bad)) << bad;
    }
}

TEST(Sha256Test, MatchesTheStandardVectors) {
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A million bytes fill exactly 15625 blocks of 64, so the padding needs a block of its own.
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
