#include "server/FieldChecks.h"

#include <cctype>
#include <climits>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads 1..maxDigits digits at `pos`, advancing it.
bool ReadDigits(const std::string& text, size_t& pos, size_t maxDigits) {
    size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]) && pos - start < maxDigits) ++pos;
    return pos > start && (pos >= text.size() || !IsDigit(text[pos]));
}

bool Expect(const std::string& text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

bool IsValidLogin(const std::string& login) {
    if (login.empty() || login.size() > 31) return false;
    for (char c : login) {
        bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
                       c == '@' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

bool IsValidName(const std::string& name) {
    if (name.empty() || name.size() > 31) return false;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool ParseInt32(const std::string& text, int32_t& out) {
    size_t pos = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative) pos = 1;
    if (!ReadDigits(text, pos, 10) || pos != text.size()) return false;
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
    return ReadDigits(text, pos, 4) && Expect(text, pos, '-') && ReadDigits(text, pos, 2) &&
           Expect(text, pos, '-') && ReadDigits(text, pos, 2) && Expect(text, pos, ' ') &&
           ReadDigits(text, pos, 2) && Expect(text, pos, ':') && ReadDigits(text, pos, 2) &&
           Expect(text, pos, ':') && ReadDigits(text, pos, 2) && pos == text.size();
}

bool IsValidText(const std::string& text, size_t maxBytes) {
    return !text.empty() && text.size() <= maxBytes && text.find('\0') == std::string::npos;
}
