/*
 * Converts numbers to and from narrow and wide text through the C library. The readers pass no end
 * pointer, so characters after the number are ignored and text without a number gives 0. The
 * writers go through Narrow or Wide, which format into a stack buffer and return a string built
 * from it.
 */
#include "util/xnNumberText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

int xnAtoi(const char* text) {
    // The range limit is that of long, and the cast then keeps the low bits: where long has 64
    // bits, "4294967297" gives 1.
    return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}
long xnAtol(const char* text) {
    return text ? std::strtol(text, nullptr, 10) : 0;
}
unsigned xnAtoui(const char* text) {
    // strtoul accepts a minus sign and negates in the unsigned type, so "-1" gives 4294967295.
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 0;
}
unsigned long xnAtoul(const char* text) {
    return text ? std::strtoul(text, nullptr, 10) : 0;
}
long long xnAtoi64(const char* text) {
    return text ? std::strtoll(text, nullptr, 10) : 0;
}
unsigned long long xnAtoui64(const char* text) {
    return text ? std::strtoull(text, nullptr, 10) : 0;
}
float xnAtof(const char* text) {
    return text ? static_cast<float>(std::strtod(text, nullptr)) : 0;
}
double xnAtod(const char* text) {
    return text ? std::strtod(text, nullptr) : 0;
}

int xnWtoi(const wchar_t* text) {
    return text ? static_cast<int>(std::wcstol(text, nullptr, 10)) : 0;
}
long xnWtol(const wchar_t* text) {
    return text ? std::wcstol(text, nullptr, 10) : 0;
}
unsigned xnWtoui(const wchar_t* text) {
    return text ? static_cast<unsigned>(std::wcstoul(text, nullptr, 10)) : 0;
}
unsigned long xnWtoul(const wchar_t* text) {
    return text ? std::wcstoul(text, nullptr, 10) : 0;
}
float xnWtof(const wchar_t* text) {
    return text ? static_cast<float>(std::wcstod(text, nullptr)) : 0;
}
double xnWtod(const wchar_t* text) {
    return text ? std::wcstod(text, nullptr) : 0;
}

long long xnWtoi64(const wchar_t* text) {
    if (!text) return 0;
    const long value = std::wcstol(text, nullptr, 10);
    // Needed where long is wider than 32 bits: "3000000000" becomes 2147483647. With a 32-bit
    // long, wcstol has already saturated.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return value;
}

unsigned long long xnWtoui64(const wchar_t* text) {
    if (!text) return 0;
    while (std::iswspace(*text)) ++text;
    // The sign is taken off by hand because wcstoull would negate in 64 bits: "-5" would become a
    // huge value and be cut to 4294967295 instead of giving 4294967291.
    const bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+') ++text;
    // With the sign gone, wcstoull would still skip blanks or accept a second sign, so "+-5" and
    // "- 5" are turned into 0 here.
    if (*text < L'0' || *text > L'9') return 0;
    const unsigned long long magnitude = std::wcstoull(text, nullptr, 10);
    // The limit is tested before negating, so "-4294967296" gives 4294967295 as well.
    if (magnitude > UINT32_MAX) return UINT32_MAX;
    // A 32-bit strtoul negates in its own width.
    return negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude)) : magnitude;
}

namespace {

// The terminator is included, which leaves 99 characters. That is ample for 64-bit integers, but
// 1e200 in "%f" form needs 208.
const int kTextSize = 100;

// The format must match T exactly, since the value goes through a variable argument list where
// nothing converts it.
template <typename T>
std::string Narrow(const char* format, T value) {
    char buffer[kTextSize] = {};
    std::snprintf(buffer, kTextSize, format, value);
    return buffer;
}

template <typename T>
std::wstring Wide(const wchar_t* format, T value) {
    wchar_t buffer[kTextSize] = {};
    std::swprintf(buffer, kTextSize, format, value);
    return buffer;
}

}  // namespace

std::string xnItoa(int value) {
    return Narrow("%d", value);
}
std::string xnItoa(unsigned value) {
    return Narrow("%u", value);
}
std::string xnLtoa(long value) {
    return Narrow("%ld", value);
}
std::string xnLtoa(unsigned long value) {
    return Narrow("%lu", value);
}
std::string xnItoa64(long long value) {
    return Narrow("%lld", value);
}
std::string xnItoa64(unsigned long long value) {
    return Narrow("%llu", value);
}
std::string xnFtoa(float value) {
    return Narrow("%f", static_cast<double>(value));
}
std::string xnFtoa(double value) {
    return Narrow("%f", value);
}

std::wstring xnItow(int value) {
    return Wide(L"%d", value);
}
std::wstring xnItow(unsigned value) {
    return Wide(L"%u", value);
}
std::wstring xnLtow(long value) {
    return Wide(L"%ld", value);
}
std::wstring xnLtow(unsigned long value) {
    return Wide(L"%lu", value);
}
std::wstring xnItow64(long long value) {
    return Wide(L"%lld", value);
}
std::wstring xnItow64(unsigned long long value) {
    return Wide(L"%llu", value);
}
std::wstring xnFtow(float value) {
    return Wide(L"%f", static_cast<double>(value));
}
std::wstring xnFtow(double value) {
    return Wide(L"%f", value);
}
