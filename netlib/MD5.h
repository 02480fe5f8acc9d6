// The network library's MD5 digest (the RFC 1321 reference algorithm). It lives in namespace
// netlib so that it never meets the web client's own MD5 class in one program.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

namespace tesvo::netlib {

struct MD5_CTX {
    uint32_t state[4];   // A, B, C, D
    uint32_t count[2];   // number of bits, modulo 2^64 (low word first)
    uint8_t buffer[64];  // input not yet transformed
};

class MD5 {
public:
    void MD5Init(MD5_CTX* context);
    void MD5Update(MD5_CTX* context, const uint8_t* input, unsigned int inputLen);
    // Writes the 16-byte digest and clears the context.
    void MD5Final(uint8_t digest[16], MD5_CTX* context);

private:
    void MD5Transform(uint32_t state[4], const uint8_t block[64]);
    void Encode(uint8_t* output, const uint32_t* input, unsigned int len);
    void Decode(uint32_t* output, const uint8_t* input, unsigned int len);
    void MD5_memcpy(uint8_t* output, const uint8_t* input, unsigned int len);
    void MD5_memset(uint8_t* output, int value, unsigned int len);
};

}  // namespace tesvo::netlib

#pragma GCC visibility pop
