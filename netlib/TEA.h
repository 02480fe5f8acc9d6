// The library's block cipher: a 16-cycle TEA variant with its own cycle constant (NetSettings),
// and the byte framing that turns any buffer of fewer than 65536 bytes into whole 8-byte blocks
// followed by a 2-byte check copy.
//
// Enciphered form of n plain bytes: 8 * ceil((n + 4) / 8) enciphered bytes, then the two random
// check bytes that also end the plain block area. The plain block area is the n bytes, zeros,
// n as 16-bit little-endian and the 16-bit random check value.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

namespace TEA {

// One block of two words, 2^log cycles. Does nothing when v or out is null.
void encipher(const uint32_t* v, uint32_t* out, const uint32_t* key, int log);
void decipher(const uint32_t* v, uint32_t* out, const uint32_t* key, int log);

// Length of the enciphered form of n plain bytes.
unsigned int EncipheredLength(unsigned int n);

// Enciphers len bytes of src into dst (which must hold EncipheredLength(len) bytes) and sets len
// to the output length. A null key means the default key of NetConfig(). Returns 0, or 1 when
// len is 65536 or more.
[[nodiscard]] int encipher(const unsigned char* src, unsigned char* dst, unsigned int& len,
                           const uint32_t* key);

// Deciphers len bytes of src into dst (which must hold len bytes). Returns 0 with the plain bytes
// in dst and their count in len; 1 when the check bytes differ (wrong key or damaged data); 2
// when len is not a valid enciphered length or the length field lies beyond the data. On 1 and 2
// dst holds a copy of the input and len is unchanged.
[[nodiscard]] int decipher(const unsigned char* src, unsigned char* dst, unsigned int& len,
                           const uint32_t* key);

}  // namespace TEA

#pragma GCC visibility pop
