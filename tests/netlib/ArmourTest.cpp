/*
 * Tests the pieces a message is packed with: a block cipher with a check copy, compression
 * combined with a key, MD5 texts and a CRC. The cipher and CMiniLzo calls overwrite the caller's
 * length with the size of the result, so a test that uses the variable again sets it first. Round
 * trips show that packing can be undone, and the damaged cases show what the caller is left with
 * after a refusal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "netlib/CMiniLzo.h"
#include "netlib/Crc16.h"
#include "netlib/TEA.h"

using namespace tesvo::netlib;

namespace {

// The output has to be sized before the call. `len` goes in as the plain length and must come back
// equal to what EncipheredLength promised.
std::vector<unsigned char> Encipher(const std::vector<unsigned char>& plain,
                                    const uint32_t* key = nullptr) {
    std::vector<unsigned char> out(TEA::EncipheredLength(plain.size()));
    unsigned int len = plain.size();
    EXPECT_EQ(0, TEA::encipher(plain.data(), out.data(), len, key));
    EXPECT_EQ(out.size(), len);
    return out;
}

}  // namespace

TEST(Cipher, EncipheredLengthIsWholeBlocksPlusCheckCopy) {
    const struct {
        // The plain size plus 4 is rounded up to a multiple of 8, then 2 is added: 4 gives 8 + 2 =
        // 10, while 5 gives 9, rounded to 16, + 2 = 18. For 65535, the largest 16-bit length, it
        // is 65544 + 2.
        unsigned int plain, enciphered;
    } cases[] = {{0, 10}, {4, 10}, {5, 18}, {12, 18}, {13, 26}, {65535, 65546}};
    for (const auto& c : cases) {
        std::vector<unsigned char> plain(c.plain, 0xAB);
        EXPECT_EQ(c.enciphered, Encipher(plain).size()) << c.plain;
    }
}

TEST(Cipher, BlockDecipherInvertsEncipher) {
    const uint32_t key[4] = {1, 2, 3, 4};
    const uint32_t v[2] = {0xDEADBEEF, 0x01234567};
    uint32_t enc[2], dec[2];
    TEA::encipher(v, enc, key, 4);
    EXPECT_FALSE(enc[0] == v[0] && enc[1] == v[1]);
    TEA::decipher(enc, dec, key, 4);
    EXPECT_EQ(v[0], dec[0]);
    EXPECT_EQ(v[1], dec[1]);
}

TEST(Cipher, DecipherGivesBackThePlainBytes) {
    const std::vector<unsigned char> plain = {'a', 'b', 'c', 'd'};
    std::vector<unsigned char> enc = Encipher(plain);
    // Sized for the ten enciphered bytes, not the four plain ones, because a refused input is
    // copied to the output whole.
    std::vector<unsigned char> out(enc.size());
    unsigned int len = enc.size();
    ASSERT_EQ(0, TEA::decipher(enc.data(), out.data(), len, nullptr));
    ASSERT_EQ(4u, len);
    EXPECT_EQ(0, memcmp(plain.data(), out.data(), 4));
}

TEST(Cipher, DamagedOrMalformedInputIsCopiedAndReported) {
    std::vector<unsigned char> enc = Encipher({1, 2, 3, 4});
    std::vector<unsigned char> flipped = enc;
    // Four plain bytes encipher to ten, an 8-byte area and two check bytes, so index 9 is the last
    // check byte.
    flipped[9] ^= 0x01;  // one bit of the check copy
    const uint32_t otherKey[4] = {9, 9, 9, 9};
    // Result 1 means that the size was possible but the check did not match; 2 means that the
    // input could not be an enciphered block area at all. In both cases the length is left as it
    // was.
    const struct {
        const char* what;
        std::vector<unsigned char> input;
        const uint32_t* key;
        int result;
    } cases[] = {
        {"flipped check bit", flipped, nullptr, 1},
        {"wrong key", enc, otherKey, 1},
        {"nine bytes", std::vector<unsigned char>(9, 7), nullptr, 2},
        {"two bytes", std::vector<unsigned char>(2, 7), nullptr, 2},
        {"empty", {}, nullptr, 2},
    };
    for (const auto& c : cases) {
        // The spare byte gives the empty case a real destination too.
        std::vector<unsigned char> out(c.input.size() + 1, 0xEE);
        unsigned int len = c.input.size();
        EXPECT_EQ(c.result, TEA::decipher(c.input.data(), out.data(), len, c.key)) << c.what;
        EXPECT_EQ(c.input.size(), len) << c.what;
        EXPECT_TRUE(std::equal(c.input.begin(), c.input.end(), out.begin())) << c.what;
    }
}

TEST(Cipher, LengthFieldBeyondTheDataIsRefused) {
    // Build a block area whose length field claims more bytes than it holds.
    const uint32_t key[4] = {5, 6, 7, 8};
    // Ten bytes: one 8-byte block and the check copy. The block is deciphered alone, changed and
    // enciphered again under the same key, so the cipher itself works and just the length inside
    // is wrong.
    std::vector<unsigned char> enc = Encipher({1, 2, 3, 4}, key);
    uint32_t words[2], plain[2];
    memcpy(words, enc.data(), 8);
    TEA::decipher(words, plain, key, 4);
    // The length sits in the low 16 bits of the second word; the mask keeps the upper half as it
    // was.
    plain[1] = (plain[1] & 0xFFFF0000u) | 0x00FFu;  // length 255 in an 8-byte area
    TEA::encipher(plain, words, key, 4);
    memcpy(enc.data(), words, 8);
    std::vector<unsigned char> out(enc.size());
    unsigned int len = enc.size();
    EXPECT_EQ(2, TEA::decipher(enc.data(), out.data(), len, key));
    EXPECT_EQ(enc, out);
}

TEST(MiniLzo, CpEncriptThenCpDecriptRoundTrips) {
    CMiniLzo lzo;
    ASSERT_TRUE(lzo.Create(true));
    // One byte, a long run of the same byte, and a computed pattern: the shortest input, one that
    // shrinks well, and one that varies.
    std::vector<std::vector<unsigned char>> inputs = {
        {'x'}, std::vector<unsigned char>(3000, 'a'), std::vector<unsigned char>(20000)};
    for (size_t i = 0; i < inputs.back().size(); ++i) inputs.back()[i] = (i * 7919) >> 3;
    for (const auto& in : inputs) {
        // LZO can make data longer when it finds nothing to compress, hence the extra sixteenth
        // plus 67. One input byte gives 1 + 0 + 67 = 68, which enciphers to 74.
        std::vector<unsigned char> packed(TEA::EncipheredLength(in.size() + in.size() / 16 + 67));
        unsigned int packedLen = packed.size();
        ASSERT_TRUE(lzo.CpEncript(in.data(), in.size(), packed.data(), packedLen));
        std::vector<unsigned char> out(CMiniLzo::kScratchSize);
        unsigned int outLen = out.size();
        ASSERT_TRUE(lzo.CpDecript(packed.data(), packedLen, out.data(), outLen));
        ASSERT_EQ(in.size(), outLen);
        EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin()));
    }
}

TEST(MiniLzo, RefusesWhatWouldNotFitAndWhatWasNotItsOwn) {
    CMiniLzo a, b;
    ASSERT_TRUE(a.Create(1, 2, 3, 4, false));
    ASSERT_TRUE(b.Create(4, 3, 2, 1, false));
    std::vector<unsigned char> in(1000);
    for (size_t i = 0; i < in.size(); ++i) in[i] = (i * 31) ^ (i >> 2);
    unsigned char small[16];
    unsigned int smallLen = sizeof(small);
    // This varied pattern does not shrink from 1000 bytes to 16, so the call must fail rather than
    // write past `small`.
    EXPECT_FALSE(a.CpEncript(in.data(), in.size(), small, smallLen));

    std::vector<unsigned char> packed(2000);
    unsigned int packedLen = packed.size();
    ASSERT_TRUE(a.CpEncript(in.data(), in.size(), packed.data(), packedLen));
    std::vector<unsigned char> out(CMiniLzo::kScratchSize);
    unsigned int outLen = out.size();
    // `b` was created with the same four numbers in reverse order, so it must not accept what `a`
    // packed.
    EXPECT_FALSE(b.CpDecript(packed.data(), packedLen, out.data(), outLen));
    // A decompressed size beyond the destination is refused, not written past it.
    outLen = 10;
    EXPECT_FALSE(a.CpDecript(packed.data(), packedLen, out.data(), outLen));
}

TEST(MiniLzo, DigestTextsHonourTheDestinationSize) {
    CMiniLzo lzo;
    ASSERT_TRUE(lzo.Create(false));
    char dst[40];
    memset(dst, '#', sizeof(dst));
    // An MD5 text has 32 digits. A size of 31 writes nothing, 32 writes the digits without a
    // terminator, so the '#' after them survives, and 40 leaves room for the terminator that
    // EXPECT_STREQ needs.
    lzo.CpStringToMD5("abc", dst, 31);
    EXPECT_EQ(std::string(40, '#'), std::string(dst, 40));
    lzo.CpStringToMD5("abc", dst, 32);
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72#", std::string(dst, 33));
    lzo.CpBufferToMD5("abc", 3, dst, sizeof(dst));
    EXPECT_STREQ("900150983cd24fb0d6963f7d28e17f72", dst);
}

TEST(Crc16, MatchesXmodemCheckValues) {
    EXPECT_EQ(0x31C3, xnCrc16("123456789", 9));
    // A null buffer gives 0 even with a length of 4, the same value as for empty input.
    EXPECT_EQ(0, xnCrc16(nullptr, 4));
    EXPECT_EQ(0, xnCrc16("", 0));
}

TEST(MiniLzo, OneLockedObjectServesSeveralThreads) {
    CMiniLzo lzo;
    ASSERT_TRUE(lzo.Create(true));
    auto work = [&lzo](int seed, bool* ok) {
        *ok = true;
        // The buffers belong to one thread; just `lzo` is shared. At worst 700 bytes need 818 when
        // packed, so 1000 is enough.
        std::vector<unsigned char> in(700), packed(1000), out(CMiniLzo::kScratchSize);
        for (int round = 0; round < 300 && *ok; ++round) {
            // The contents depend on the thread's seed and the round, so data mixed up between
            // threads would usually show as a mismatch.
            for (size_t i = 0; i < in.size(); ++i) in[i] = (i * seed + round) % 13;
            unsigned int packedLen = packed.size(), outLen = out.size();
            *ok = lzo.CpEncript(in.data(), in.size(), packed.data(), packedLen) &&
                  lzo.CpDecript(packed.data(), packedLen, out.data(), outLen) &&
                  outLen == in.size() && std::equal(in.begin(), in.end(), out.begin());
        }
    };
    // A thread writes its own element, and the array is read after the joins, so it needs no lock.
    bool ok[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work, t + 3, &ok[t]);
    for (auto& t : threads) t.join();
    for (int t = 0; t < 4; ++t) EXPECT_TRUE(ok[t]) << t;
}
