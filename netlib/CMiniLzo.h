// Packet armour: LZO1X-1 compression and the 16-cycle cipher (TEA.h) in one object, plus MD5
// digests as text. CpEncript compresses then enciphers; CpDecript reverses both.
//
// Every buffer operation takes the destination's length by reference: on entry the number of
// bytes dst can hold, on success the number of bytes written. An operation whose result would
// not fit returns false.
#pragma once

#include <pthread.h>

#include <cstdint>

#pragma GCC visibility push(default)

class CMiniLzo {
public:
    static const unsigned int kScratchSize = 65535;

    CMiniLzo();
    virtual ~CMiniLzo();

    // Initialises LZO and stores the key; lock makes CpEncript/CpDecript take the object's
    // mutex. False when LZO cannot be initialised.
    [[nodiscard]] bool Create(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3, bool lock);
    // Create with the library's own key (NetConfig().cipherKey).
    [[nodiscard]] bool Create(bool lock);
    void Destroy() {}

    void Lock();
    void Unlock();

    [[nodiscard]] bool Compress(const unsigned char* src, unsigned int len, unsigned char* dst,
                                unsigned int& dstLen);
    // Trusts its input completely: only for data this process compressed itself.
    [[nodiscard]] bool Decompress(const unsigned char* src, unsigned int len, unsigned char* dst,
                                  unsigned int& dstLen);
    // Checked decompression: never writes beyond dstLen bytes, rejects damaged input.
    [[nodiscard]] bool SafeDecompress(const unsigned char* src, unsigned int len,
                                      unsigned char* dst, unsigned int& dstLen);

    // Compresses len bytes of src, then enciphers them into dst. dstLen is the capacity: on
    // entry the bytes dst can hold, on success the bytes written. The input is bounded by the
    // scratch area: len may be at most 61,617 bytes, the most whose worst-case compressed size
    // (n + n / 16 + 67) fits the kScratchSize bytes; longer input gives false. dst needs
    // TEA::EncipheredLength(compressed length) bytes, where the compressed length of n bytes is
    // at most n + n / 16 + 67; a smaller capacity may give false for input that compresses
    // badly. False leaves dst's contents unspecified and dstLen unchanged.
    [[nodiscard]] bool CpEncript(const unsigned char* src, unsigned int len, unsigned char* dst,
                                 unsigned int& dstLen);
    [[nodiscard]] bool CpDecript(const unsigned char* src, unsigned int len, unsigned char* dst,
                                 unsigned int& dstLen);

    // Writes the 32 hex digits of the digest into dst, without a terminator when dstSize is 32.
    // Does nothing for a null text or dst, a null buffer or size 0, or a dstSize below 32.
    void CpStringToMD5(const char* text, char* dst, unsigned int dstSize);
    void CpBufferToMD5(const void* buffer, unsigned int size, char* dst, unsigned int dstSize);

private:
    uint32_t key_[4] = {0, 0, 0, 0};
    pthread_mutex_t mutex_;
    bool useLock_ = false;
    unsigned char scratch_[kScratchSize];
    unsigned int scratchLen_ = 0;
};

#pragma GCC visibility pop
