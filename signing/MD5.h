#pragma once
// MD5: the RFC 1321 message digest, used to sign every web-service request. Feed bytes with
// update(), close with finalize(), read the result with hexdigest().

#include <cstdint>
#include <string>

class MD5 {
public:
    typedef unsigned int size_type;

    MD5();
    // Digests the whole text and finalizes at once.
    explicit MD5(const std::string& text);

    void init();
    void update(const unsigned char* input, size_type length);
    void update(const char* input, size_type length);
    MD5& finalize();
    // 32 lowercase hexadecimal characters; empty before finalize().
    std::string hexdigest() const;

private:
    enum { blocksize = 64 };

    void transform(const uint8_t block[blocksize]);
    static void decode(uint32_t output[], const uint8_t input[], size_type len);
    static void encode(uint8_t output[], const uint32_t input[], size_type len);

    bool finalized;
    uint8_t buffer[blocksize];  // bytes that did not fill a whole block yet
    uint32_t count[2];          // number of bits, low word first
    uint32_t state[4];
    uint8_t digest[16];
};

// Lowercase hexadecimal MD5 of the bytes of `text`.
std::string md5(const std::string& text);
