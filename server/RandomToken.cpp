/*
 * Collects kernel random bytes in as many reads as it takes, then spells each as two hex digits.
 */
#include "server/RandomToken.h"

#include <sys/random.h>

#include <cstdio>
#include <vector>

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    size_t filled = 0;
    while (filled < bytes) {
        ssize_t got = getrandom(raw.data() + filled, bytes - filled, 0);
        if (got <= 0) return std::string();
        filled += static_cast<size_t>(got);
    }
    std::string text(bytes * 2, '0');
    // The terminator written after each pair is overwritten by the next pair; the last lands on
    // the string's own.
    for (size_t i = 0; i < bytes; ++i) std::snprintf(&text[i * 2], 3, "%02x", raw[i]);
    return text;
}
