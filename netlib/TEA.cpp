/*
 * Turns byte buffers into enciphered blocks and back. The byte-level functions lay the plain data
 * out in a scratch area, run it 8 bytes at a time through the word-level functions, and load and
 * store words little-endian, so the result does not depend on the host's byte order. Deciphering
 * compares the check value at the end of the area with its copy behind the blocks before it hands
 * out plain data. Both ends need the same key and cycle constant.
 */
#include "netlib/TEA.h"

#include <cstdlib>
#include <cstring>

#include "netlib/NetSettings.h"
#include "netlib/detail/Random.h"

// The transport and framing pieces this front builds on.
using namespace tesvo::netlib;

namespace {

uint32_t LoadLE32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLE32(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

const int kCycleLog = 4;

}  // namespace

namespace TEA {

void encipher(const uint32_t* v, uint32_t* out, const uint32_t* key, int log) {
    if (!v || !out) return;
    const uint32_t delta = NetConfig().cycleConstant;
    uint32_t l = v[0], r = v[1], sum = 0;
    for (uint32_t n = 1u << log; n > 0; --n) {
        sum += delta;
        l += ((r << 4) + key[0]) ^ (r + sum) ^ ((r >> 5) + key[1]);
        r += ((l << 4) + key[2]) ^ (l + sum) ^ ((l >> 5) + key[3]);
    }
    out[0] = l;
    out[1] = r;
}

void decipher(const uint32_t* v, uint32_t* out, const uint32_t* key, int log) {
    if (!v || !out) return;
    const uint32_t delta = NetConfig().cycleConstant;
    // Enciphering ends with sum at delta * 2^log (modulo 2^32), so undoing starts there, 16 *
    // delta for log 4, and takes the steps backwards, r before l.
    uint32_t l = v[0], r = v[1], sum = delta << log;
    for (uint32_t n = 1u << log; n > 0; --n) {
        r -= ((l << 4) + key[2]) ^ (l + sum) ^ ((l >> 5) + key[3]);
        l -= ((r << 4) + key[0]) ^ (r + sum) ^ ((r >> 5) + key[1]);
        sum -= delta;
    }
    out[0] = l;
    out[1] = r;
}

unsigned int EncipheredLength(unsigned int n) {
    // Four bytes for length and check, rounded up to whole blocks, plus the check copy: 4 bytes
    // give 15 / 8 * 8 + 2 = 10, 5 bytes give 18.
    return (n + 4 + 7) / 8 * 8 + 2;
}

int encipher(const unsigned char* src, unsigned char* dst, unsigned int& len, const uint32_t* key) {
    // The length must fit its 16-bit field. When this returns 1, len and dst are untouched.
    if (len >= 65536) return 1;
    if (!key) key = NetConfig().defaultKey;
    const unsigned int n = len;
    const unsigned int area = EncipheredLength(n) - 2;
    unsigned char* plain = static_cast<unsigned char*>(calloc(area, 1));
    if (!plain) return 1;
    // src is copied before dst is written, so both may be the same buffer.
    if (n) std::memcpy(plain, src, n);
    const uint16_t check = uint16_t(tesvo::netlib::RandomWord() % 65535);
    plain[area - 4] = uint8_t(n);
    plain[area - 3] = uint8_t(n >> 8);
    plain[area - 2] = uint8_t(check);
    plain[area - 1] = uint8_t(check >> 8);
    for (unsigned int off = 0; off < area; off += 8) {
        uint32_t in[2] = {LoadLE32(&plain[off]), LoadLE32(&plain[off + 4])}, out[2];
        encipher(in, out, key, kCycleLog);
        StoreLE32(dst + off, out[0]);
        StoreLE32(dst + off + 4, out[1]);
    }
    dst[area] = plain[area - 2];
    dst[area + 1] = plain[area - 1];
    free(plain);
    len = area + 2;
    return 0;
}

int decipher(const unsigned char* src, unsigned char* dst, unsigned int& len, const uint32_t* key) {
    const unsigned int n = len;
    // Fewer than one block cannot carry the length and check fields.
    if (n < 10 || (n - 2) % 8 != 0) {
        if (n && dst != src) std::memmove(dst, src, n);
        return 2;
    }
    if (!key) key = NetConfig().defaultKey;
    const unsigned int area = n - 2;
    unsigned char* plain = static_cast<unsigned char*>(malloc(area));
    if (!plain) {
        if (dst != src) std::memmove(dst, src, n);
        return 1;
    }
    for (unsigned int off = 0; off < area; off += 8) {
        uint32_t in[2] = {LoadLE32(src + off), LoadLE32(src + off + 4)}, out[2];
        decipher(in, out, key, kCycleLog);
        StoreLE32(&plain[off], out[0]);
        StoreLE32(&plain[off + 4], out[1]);
    }
    int result = 0;
    const unsigned int m = plain[area - 4] | unsigned(plain[area - 3]) << 8;
    if (plain[area - 2] != src[area] || plain[area - 1] != src[area + 1])
        result = 1;
    else if (m > area)
        result = 2;
    // dst is first written here, so a failure can still leave the input intact when dst is src.
    if (result != 0) {
        if (dst != src) std::memmove(dst, src, n);
    } else {
        if (m) std::memcpy(dst, plain, m);
        len = m;
    }
    free(plain);
    return result;
}

}  // namespace TEA
