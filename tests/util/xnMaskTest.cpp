/*
 * Checks that the masking holders give back what was stored while their memory holds something
 * else. Peek and PeekString derive from the holders to read the stored words or bytes, which the
 * tests compare with the plain value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "util/xnMaskString.h"
#include "util/xnMaskValue.h"

namespace {

// Exposes the stored words to show that the plain value is not among them.
template <typename Holder>
struct Peek : Holder {
    using Holder::Holder;
    // The this-> is needed because low belongs to a base class that depends on the template
    // parameter.
    uint32_t Low() const { return this->low; }
    uint32_t High() const { return this->high; }
};

TEST(MaskedValue, ReadsBackAndHidesThePlainWord) {
    Peek<xnMaskInt> value(5);
    EXPECT_EQ(value.Value(), 5);
    value += 3;
    EXPECT_EQ(value.Value(), 8);
    EXPECT_NE(value.Low(), 8u);
    value -= 10;
    EXPECT_EQ(value.Value(), -2);
    value *= 7;
    EXPECT_EQ(value.Value(), -14);
    value /= 2;
    EXPECT_EQ(value.Value(), -7);
    value.Value(100);
    EXPECT_EQ(value.Value(), 100);

    Peek<xnMaskULONGLONG> wide(0x1234567890ABCDEFull);
    EXPECT_EQ(wide.Value(), 0x1234567890ABCDEFull);
    EXPECT_NE(wide.Low(), 0x90ABCDEFu);
    EXPECT_NE(wide.High(), 0x12345678u);

    xnMaskLONGLONG negative(-5000000000LL);
    // Neither the old nor the new value fits in 32 bits, so both stored words take part.
    negative += 1;
    EXPECT_EQ(negative.Value(), -4999999999LL);

    xnMaskUInt flush(4000000000u);
    EXPECT_EQ(flush.Value(), 4000000000u);

    xnMaskFlt real(1.5f);
    real *= 2.0f;
    EXPECT_FLOAT_EQ(real.Value(), 3.0f);
    xnMaskDouble precise(0.1);
    precise += 0.2;
    EXPECT_DOUBLE_EQ(precise.Value(), 0.1 + 0.2);
}

struct PeekString : xnMaskString {
    using xnMaskString::xnMaskString;
    const char* Stored() const { return masked; }
};

TEST(MaskedString, NeedsRoomForTheTerminator) {
    PeekString text("secret words");
    const unsigned length = 12;
    EXPECT_EQ(text.Length(), length);
    // Compares by length because masked bytes may include zeros.
    EXPECT_NE(std::memcmp(text.Stored(), "secret words", length), 0);
    char exact[12];
    // Twelve characters need thirteen bytes; a buffer without room for the terminator gets null
    // rather than a cut text.
    EXPECT_EQ(text.Value(exact, sizeof exact), nullptr);
    char room[13];
    ASSERT_EQ(text.Value(room, sizeof room), room);
    EXPECT_STREQ(room, "secret words");
    EXPECT_EQ(text.Value(nullptr, 100), nullptr);

    text.SetValue(nullptr);  // unchanged
    ASSERT_NE(text.Value(room, sizeof room), nullptr);
    EXPECT_STREQ(room, "secret words");
    text.SetValue("");
    ASSERT_EQ(text.Value(room, 1), room);
    EXPECT_STREQ(room, "");

    xnMaskString copy(text);
    copy.SetValue("other");
    char out[8];
    EXPECT_STREQ(copy.Value(out, sizeof out), "other");
    xnMaskString empty;
    // No text was ever set here, which answers null, unlike the empty text above.
    EXPECT_EQ(empty.Value(out, sizeof out), nullptr);
}

// Mask XORs a character with the key byte at index modulo 4, lowest byte first, so index 4 uses
// 0x11 again and A (0x41) at index 1 gives 0x63.
TEST(MaskedString, MaskUsesTheKeyBytesInTurn) {
    const uint32_t key = 0x44332211u;
    const char expected[] = {0x11, 0x22, 0x33, 0x44, 0x11};
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(xnMaskString::Mask(0, i, key), expected[i]);
    EXPECT_EQ(xnMaskString::Mask('A', 1, key), static_cast<char>('A' ^ 0x22));
}

}  // namespace
