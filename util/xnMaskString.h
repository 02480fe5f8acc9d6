// xnMaskString: a text kept as a malloc'ed copy with every byte (the terminator included)
// XOR-ed with one byte of a 32-bit key drawn at every store. The holder owns its copy.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

class xnMaskString {
public:
    xnMaskString() = default;
    explicit xnMaskString(const char* text);
    xnMaskString(const xnMaskString& other);
    xnMaskString& operator=(const xnMaskString& other);
    virtual ~xnMaskString();

    // Replaces the held text; a null text changes nothing.
    void SetValue(const char* text);
    // Writes the plain text and a terminator into buffer and returns it; null when buffer is
    // null, no text is held, or the text does not fit with its terminator in size bytes.
    char* Value(char* buffer, unsigned size) const;

    unsigned Length() const { return length; }

    // byte XOR the key's byte number (index mod 4), counted from the least significant.
    static char Mask(char byte, unsigned index, uint32_t key);

protected:
    unsigned length = 0;
    uint32_t key = 0;
    char* masked = nullptr;
};

#pragma GCC visibility pop
