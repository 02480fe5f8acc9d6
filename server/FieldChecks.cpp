/*
 * Checks request values byte by byte, without locale or exceptions for bad input. The number and
 * time parsers share a cursor that ReadDigits and Expect move forward, and succeed only when it
 * ends at the end of the text. The text checks combine a byte limit, a control character scan and
 * the UTF-8 decoder.
 */
#include "server/FieldChecks.h"

#include <climits>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads 1..maxDigits digits at `pos`, advancing it.
bool ReadDigits(const std::string& text, size_t& pos, size_t maxDigits) {
    size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]) && pos - start < maxDigits) ++pos;
    // A run longer than maxDigits fails instead of being split: with a maximum of 4, "12345" is
    // refused.
    return pos > start && (pos >= text.size() || !IsDigit(text[pos]));
}

bool Expect(const std::string& text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

bool IsValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length;
        uint32_t point;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            // Leads 0xc0 and 0xc1 could only start overlong two-byte forms, so the range begins at
            // 0xc2 and the overlong test below skips length 2.
            length = 2;
            point = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            point = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            // Each continuation byte adds six bits: e2 82 ac goes from 0x2 to 0x82 to 0x20ac.
            point = (point << 6) | (next & 0x3f);
        }
        bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
        if (overlong || (point >= 0xd800 && point <= 0xdfff) || point > 0x10ffff) return false;
        i += length;
    }
    return true;
}

namespace {

bool HasControlCharacter(const std::string& text, bool layoutAllowed = false) {
    for (char c : text) {
        if (layoutAllowed && (c == '\n' || c == '\r' || c == '\t')) continue;
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}

}  // namespace

bool IsValidLogin(const std::string& login) {
    return IsValidName(login);
}

bool IsValidName(const std::string& name) {
    return !name.empty() && name.size() <= 31 && !HasControlCharacter(name) && IsValidUtf8(name);
}

bool ParseInt32(const std::string& text, int32_t& out) {
    size_t pos = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative) pos = 1;
    if (!ReadDigits(text, pos, 10) || pos != text.size()) return false;
    // Ten digits at most fit a long long, so stoll cannot throw; the sign is applied before the
    // range test, which lets -2147483648 through.
    long long value = std::stoll(text.substr(negative ? 1 : 0));
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool IsValidCheerTime(const std::string& text) {
    if (text.size() > 31) return false;
    size_t pos = 0;
    if (!text.empty() && text[0] == '-') pos = 1;
    // Only the shape is checked, not the calendar, so "0-0-0 00:00:00" passes.
    return ReadDigits(text, pos, 4) && Expect(text, pos, '-') && ReadDigits(text, pos, 2) &&
           Expect(text, pos, '-') && ReadDigits(text, pos, 2) && Expect(text, pos, ' ') &&
           ReadDigits(text, pos, 2) && Expect(text, pos, ':') && ReadDigits(text, pos, 2) &&
           Expect(text, pos, ':') && ReadDigits(text, pos, 2) && pos == text.size();
}

bool IsValidText(const std::string& text, size_t maxBytes) {
    return text.size() <= maxBytes && !HasControlCharacter(text) && IsValidUtf8(text);
}

bool IsValidMessage(const std::string& text, size_t maxBytes) {
    return text.size() <= maxBytes && !HasControlCharacter(text, true) && IsValidUtf8(text);
}
