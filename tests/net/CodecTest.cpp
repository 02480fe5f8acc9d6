/*
 * Checks Base64, MD5 and the request signature built from them against fixed strings. The signing
 * test rests on the other two: it rebuilds the expected signature with md5 and base64_encode, so a
 * failure there is best read after the codec tests pass.
 */
#include <gtest/gtest.h>

#include "signing/Base64.h"
#include "signing/MD5.h"
#include "signing/RequestSigning.h"

namespace {

TEST(Base64Test, EncodesWithPaddingAndDecodesUpToTheFirstStop) {
    // The last pair reaches the two symbols of the alphabet that are not letters or digits: bytes
    // fb ff bf split into the six-bit values 62, 63, 62, 63, which give "+/+/".
    const std::pair<std::string, std::string> encoded[] = {
        {"", ""},        {"a", "YQ=="}, {"ab", "YWI="},
        {"abc", "YWJj"}, {"0", "MA=="}, {std::string("\xfb\xff\xbf", 3), "+/+/"},
    };
    for (const auto& c : encoded) {
        EXPECT_EQ(base64_encode(c.first), c.second) << c.first;
        EXPECT_EQ(base64_decode(c.second), c.first) << c.second;
    }
    const std::pair<std::string, std::string> decoded[] = {
        {"YWJj=YWJj", "abc"},  // nothing after an '=' counts
        {"YWJj!YWJj", "abc"},  // nor after a character outside the alphabet
        {"YWI", "ab"},         // a final group of three gives two bytes
        {"YQ", "a"},
    };
    for (const auto& c : decoded) EXPECT_EQ(base64_decode(c.first), c.second) << c.first;
}

TEST(MD5Test, MatchesTheReferenceSuiteAndFeedsInPieces) {
    const std::pair<std::string, std::string> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite) EXPECT_EQ(md5(c.first), c.second) << c.first;

    MD5 pieces;
    EXPECT_EQ(pieces.hexdigest(), "") << "no digest before finalize";
    std::string text = suite[5].first;
    // The 80 characters go in as 7 and 73. MD5 works on 64-byte blocks, so the first 7 must be
    // kept until the second call fills the block, and 16 bytes are left for finalize.
    pieces.update(text.c_str(), 7);
    pieces.update(text.c_str() + 7, static_cast<MD5::size_type>(text.size() - 7));
    EXPECT_EQ(pieces.finalize().hexdigest(), suite[5].second);
}

TEST(SigningTest, SignsThePlainValuesAndSendsTheirBase64) {
    const std::string key = "Tq7Lm2Vx9Rk4Bw8Ns3H";
    std::vector<FormField> fields = {{"score", "85"}};
    EXPECT_EQ(SignText(fields, key), "score=85&key=Tq7Lm2Vx9Rk4Bw8Ns3H");
    std::string sign = SignOf(fields, key);
    EXPECT_EQ(sign, base64_encode(md5("score=85&key=Tq7Lm2Vx9Rk4Bw8Ns3H")));
    EXPECT_EQ(SignedBody(fields, key), "score=ODU=&sign=" + sign);
    for (const std::string& value : {std::string(""), std::string("x"), std::string(900, 'y')}) {
        std::string s = SignOf({{"msg", value}}, key);
        // The signature encodes the 32 hex characters of the digest, not its 16 raw bytes: ten
        // groups of three and one of two give 11 * 4 = 44 characters with a single '=' at the end,
        // however long the value is.
        EXPECT_EQ(s.size(), 44u);
        EXPECT_EQ(s.back(), '=');
    }
}

}  // namespace
