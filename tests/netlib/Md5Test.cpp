/*
 * Checks the digests of strings against known ones, then that buffers and files give the same
 * digests as strings and how empty or unreadable input is reported.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "netlib/md5wrapper.h"

using namespace tesvo::netlib;

TEST(Md5, GivesTheReferenceSuiteDigests) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890"
         "1234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    tesvo::netlib::md5wrapper md5;
    for (const auto& c : cases) EXPECT_EQ(c.digest, md5.getHashFromString(c.text)) << c.text;
}

TEST(Md5, BuffersAndFiles) {
    tesvo::netlib::md5wrapper md5;
    // A zero length gives an empty string, not the digest of empty text that getHashFromString
    // returns for "".
    EXPECT_EQ("", md5.getHashFromBuffer("abc", 0));
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", md5.getHashFromBuffer("abc", 3));
    EXPECT_EQ("-1", md5.getHashFromFile("/nonexistent/netlib-md5"));

    // Longer than one read chunk, so the chunked path is the one being checked.
    const std::string text(5000, 'q');
    // The path is a writable array because mkstemp replaces the X's in place.
    char path[] = "/tmp/netlib_md5_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "wb");
    fwrite(text.data(), 1, text.size(), f);
    // Closing flushes the buffered bytes, so it has to come before the file is hashed.
    fclose(f);
    EXPECT_EQ(md5.getHashFromString(text), md5.getHashFromFile(path));
    remove(path);
}
