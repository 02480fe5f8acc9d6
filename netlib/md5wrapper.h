// MD5 digests as 32 lowercase hexadecimal characters, over texts, buffers and files.
#pragma once

#include <cstddef>
#include <string>

#include "netlib/MD5.h"

#pragma GCC visibility push(default)

namespace tesvo::netlib {

class md5wrapper {
public:
    std::string getHashFromString(const std::string& text);
    // The empty text for a size of 0 or a null buffer.
    std::string getHashFromBuffer(const void* buffer, size_t size);
    // "-1" when the file cannot be opened.
    std::string getHashFromFile(const std::string& path);

private:
    std::string hashit(const std::string& text);
    std::string convToString(const unsigned char digest[16]);

    MD5 md5_;
};

}  // namespace tesvo::netlib

#pragma GCC visibility pop
