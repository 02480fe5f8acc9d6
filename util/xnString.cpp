/*
 * Wraps the C library's copy, append and format calls so that each gets a limit derived from the
 * destination's size. Most functions write the terminator into the last element first and then let
 * the library call fill only what lies before it. The two append functions share AppendLimit for
 * the room left.
 */
#include "util/xnString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char* xnStrcpy(char* dst, int size, const char* src) {
    if (!dst || !src || size < 1) return dst;
    // strncpy adds no terminator when src fills its limit, so this one ends the text: size 4 and
    // "abcdef" give "abc".
    dst[size - 1] = '\0';
    std::strncpy(dst, src, size - 1);
    return dst;
}

wchar_t* xnWcscpy(wchar_t* dst, int size, const wchar_t* src) {
    if (!dst || !src || size < 1) return dst;
    dst[size - 1] = L'\0';
    std::wcsncpy(dst, src, size - 1);
    return dst;
}

wchar_t* xnWcsncpy(wchar_t* dst, int size, const wchar_t* src, int count) {
    if (!dst || !src || size <= 0 || count <= 0) return dst;
    std::wmemset(dst, L'\0', size);
    // The clearing above supplies the terminator. With size 4, a count of 3 copies up to 3
    // characters, and so does a count of 4 or more.
    std::wcsncpy(dst, src, count < size ? count : size - 1);
    return dst;
}

namespace {

// How many characters to append: count when it is not negative and fits, else the room.
size_t AppendLimit(int size, size_t used, int count) {
    // One place is kept for the terminator: size 8 with 3 characters used leaves room for 4.
    const long room = static_cast<long>(size) - static_cast<long>(used) - 1;
    if (room <= 0) return 0;
    if (count >= 0 && count <= room) return static_cast<size_t>(count);
    return static_cast<size_t>(room);
}

}  // namespace

char* xnStrcat(char* dst, int size, const char* src, int count) {
    if (!dst || !src || size <= 0 || count == 0) return dst;
    // Set before measuring, so that strlen stops inside the buffer even if dst came in
    // unterminated.
    dst[size - 1] = '\0';
    const size_t limit = AppendLimit(size, std::strlen(dst), count);
    if (limit > 0) std::strncat(dst, src, limit);
    return dst;
}

wchar_t* xnWcscat(wchar_t* dst, int size, const wchar_t* src, int count) {
    if (!dst || !src || size <= 0 || count == 0) return dst;
    dst[size - 1] = L'\0';
    const size_t limit = AppendLimit(size, std::wcslen(dst), count);
    if (limit > 0) std::wcsncat(dst, src, limit);
    return dst;
}

int xnSprintf(char* buf, int size, const char* format, ...) {
    if (!buf || !format || size < 1) return -1;
    buf[size - 1] = '\0';
    va_list args;
    va_start(args, format);
    // The result is the length the full text needs, so it can exceed what was stored. With size
    // 10, at most 8 characters are kept.
    const int result = std::vsnprintf(buf, size - 1, format, args);
    va_end(args);
    return result;
}

int xnSwprintf(wchar_t* buf, int size, const wchar_t* format, ...) {
    if (!buf || !format || size < 1) return -1;
    buf[size - 1] = L'\0';
    va_list args;
    va_start(args, format);
    // Unlike vsnprintf, this returns a negative value when the text does not fit.
    const int result = std::vswprintf(buf, size - 1, format, args);
    va_end(args);
    return result;
}

void xnSetLastChrNull(char* buf, int size) {
    if (buf && size > 0) buf[size - 1] = '\0';
}

void xnSetLastChrNull(wchar_t* buf, int size) {
    if (buf && size > 0) buf[size - 1] = L'\0';
}
