// Narrow/wide text conversion in the C library's current multibyte encoding, and ASCII
// lower-casing. Null texts and failed allocations give empty results.
#pragma once

#include <string>

#pragma GCC visibility push(default)

// Converts at most length characters (length < 1: the whole text). The code page is ignored.
std::wstring xnMultiByteToWideChar(const char* text, int length, unsigned codePage = 0);
// Converts into at most length * 4 bytes (length < 1: wcslen). The code page is ignored.
std::string xnWideCharToMultiByte(const wchar_t* text, int length, unsigned codePage = 0);

// A copy with only A-Z turned into a-z.
std::string xnMakeLower(const char* text);
std::wstring xnMakeLower(const wchar_t* text);

#pragma GCC visibility pop
