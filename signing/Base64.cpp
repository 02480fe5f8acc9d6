/*
 * Turns bytes into Base64 text and back, matching three bytes to four characters of six bits each.
 * Both encoders end in the pointer overload, while decoding maps characters back through SextetOf,
 * whose ranges have to stay in step with the order of kAlphabet.
 */
#include "signing/Base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64_encode(const unsigned char* bytes, unsigned int length) {
    std::string out;
    if (bytes == nullptr) return out;
    out.reserve((length + 2) / 3 * 4);
    unsigned int i = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned int v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    unsigned int rest = length - i;
    // One or two bytes are left over; the missing ones count as zero bits and '=' fills the group
    // to four characters. The single byte 0x4d gives sextets 19 and 16, so "TQ==".
    if (rest > 0) {
        unsigned int v = bytes[i] << 16;
        if (rest == 2) v |= bytes[i + 1] << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64_encode(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned int>(bytes.size()));
}

std::string base64_decode(const std::string& text) {
    std::string out;
    unsigned int group = 0;
    int filled = 0;
    for (char c : text) {
        int sextet = SextetOf(c);
        if (sextet < 0) break;  // '=' or a stray character ends the data
        group = (group << 6) | static_cast<unsigned int>(sextet);
        if (++filled == 4) {
            out += static_cast<char>((group >> 16) & 0xff);
            out += static_cast<char>((group >> 8) & 0xff);
            out += static_cast<char>(group & 0xff);
            group = 0;
            filled = 0;
        }
    }
    // Two characters carry 12 bits, of which the low 4 are filler; three carry 18, with 2 of
    // filler. The shifts drop that filler. A single leftover character holds only six bits, too
    // few for a byte, and adds nothing.
    if (filled == 2) {
        out += static_cast<char>((group >> 4) & 0xff);
    } else if (filled == 3) {
        out += static_cast<char>((group >> 10) & 0xff);
        out += static_cast<char>((group >> 2) & 0xff);
    }
    return out;
}
