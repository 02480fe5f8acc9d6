/*
 * Feeds texts, buffers and file contents through MD5 and turns the 16 digest bytes into text.
 * Files are read in chunks of 1024 bytes, so a large one never has to fit in memory.
 */
#include "netlib/md5wrapper.h"

#include <cstdio>

namespace tesvo::netlib {

std::string md5wrapper::hashit(const std::string& text) {
    MD5_CTX ctx;
    unsigned char digest[16];
    md5_.MD5Init(&ctx);
    md5_.MD5Update(&ctx, reinterpret_cast<const uint8_t*>(text.data()),
                   static_cast<unsigned int>(text.size()));
    md5_.MD5Final(digest, &ctx);
    return convToString(digest);
}

std::string md5wrapper::convToString(const unsigned char digest[16]) {
    char hex[33];
    // Each call writes two digits and a terminator, which the next one overwrites; the last
    // terminator lands in hex[32], hence the 33 bytes. A byte of 10 gives "0a".
    for (int i = 0; i < 16; ++i) snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 32);
}

std::string md5wrapper::getHashFromString(const std::string& text) {
    return hashit(text);
}

std::string md5wrapper::getHashFromBuffer(const void* buffer, size_t size) {
    if (!buffer || size == 0) return std::string();
    return hashit(std::string(static_cast<const char*>(buffer), size));
}

std::string md5wrapper::getHashFromFile(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return "-1";
    MD5_CTX ctx;
    unsigned char chunk[1024], digest[16];
    md5_.MD5Init(&ctx);
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
        md5_.MD5Update(&ctx, chunk, static_cast<unsigned int>(got));
    fclose(file);
    md5_.MD5Final(digest, &ctx);
    return convToString(digest);
}

}  // namespace tesvo::netlib
