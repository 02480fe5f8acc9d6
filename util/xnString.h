// Bounded text copy, append and format. Every function takes the destination's size (bytes
// for narrow text, wide characters for wide text) right after the destination and leaves a
// written destination NUL-terminated. Null pointers and non-positive sizes write nothing.
#pragma once

#include <cwchar>

#pragma GCC visibility push(default)

// Copies at most size - 1 bytes of src (strncpy rules: the rest is NUL-filled, so all size
// bytes are written). May cut a multibyte character. Returns dst.
char* xnStrcpy(char* dst, int size, const char* src);
wchar_t* xnWcscpy(wchar_t* dst, int size, const wchar_t* src);

// Clears all size characters of dst, then copies at most count characters when count < size,
// else at most size - 1. Nothing when a pointer is null or count or size is not positive.
wchar_t* xnWcsncpy(wchar_t* dst, int size, const wchar_t* src, int count);

// Appends at most count characters of src (the whole of src for a negative count), never more
// than the room left in dst. Nothing when count is 0. Returns dst.
char* xnStrcat(char* dst, int size, const char* src, int count);
wchar_t* xnWcscat(wchar_t* dst, int size, const wchar_t* src, int count);

// Formats into at most size - 2 characters plus the terminator. -1 without writing when buf or
// format is null or size < 1; otherwise the result of vsnprintf / vswprintf.
int xnSprintf(char* buf, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int xnSwprintf(wchar_t* buf, int size, const wchar_t* format, ...);

// Writes a terminator at index size - 1.
void xnSetLastChrNull(char* buf, int size);
void xnSetLastChrNull(wchar_t* buf, int size);

#pragma GCC visibility pop
