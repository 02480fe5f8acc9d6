/*
 * Gathers the differing bits of each byte pair, so a mismatch never shortens the loop.
 */
#include "signing/ConstantTimeEqual.h"

bool ConstantTimeEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}
