/*
 * Stores a text XOR-ed with a repeating four-byte key and restores it into the caller's buffer on
 * request. Mask() serves both directions, since applying the same key byte twice gives back the
 * original.
 */
#include "util/xnMaskString.h"

#include <cstdlib>
#include <cstring>

xnMaskString::xnMaskString(const char* text) {
    SetValue(text);
}

xnMaskString::xnMaskString(const xnMaskString& other) {
    *this = other;
}

xnMaskString& xnMaskString::operator=(const xnMaskString& other) {
    if (this == &other) return *this;
    std::free(masked);
    masked = nullptr;
    length = 0;
    key = 0;
    if (other.masked) {
        masked = static_cast<char*>(std::malloc(other.length + 1));
        if (masked) {
            // Masked bytes and key are copied together, so the plain text is not rebuilt.
            std::memcpy(masked, other.masked, other.length + 1);
            length = other.length;
            key = other.key;
        }
    }
    return *this;
}

xnMaskString::~xnMaskString() {
    std::free(masked);
}

char xnMaskString::Mask(char byte, unsigned index, uint32_t key) {
    // For key 0x04030201, index 5 gives 5 mod 4 = 1 and so uses 0x02.
    return static_cast<char>(byte ^ static_cast<char>((key >> (8 * (index % 4))) & 0xffu));
}

void xnMaskString::SetValue(const char* text) {
    if (!text) return;
    std::free(masked);
    length = 0;
    // lrand48() yields 31 bits; the shifted second draw also supplies bit 31.
    key = static_cast<uint32_t>(lrand48()) | (static_cast<uint32_t>(lrand48()) << 16);
    masked = strdup(text);
    if (!masked) return;
    length = static_cast<unsigned>(std::strlen(masked));
    // Masked bytes may be zero anywhere, so from here on only length tells where the text ends.
    for (unsigned i = 0; i <= length; ++i) masked[i] = Mask(masked[i], i, key);
}

char* xnMaskString::Value(char* buffer, unsigned size) const {
    if (!buffer || !masked || length >= size) return nullptr;
    for (unsigned i = 0; i < length; ++i) buffer[i] = Mask(masked[i], i, key);
    buffer[length] = '\0';
    return buffer;
}
