/*
 * Converts text through a temporary zero-filled heap buffer that is copied into the returned
 * string and then freed. The conversions depend on the C locale in force at the call, while
 * lower-casing works on character ranges and ignores it.
 */
#include "util/xnWideText.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

std::wstring xnMultiByteToWideChar(const char* text, int length, unsigned /*codePage*/) {
    if (!text) return std::wstring();
    if (length < 1) length = static_cast<int>(std::strlen(text));
    if (length < 1) return std::wstring();
    wchar_t* buffer = new (std::nothrow) wchar_t[length + 1]();
    if (!buffer) return std::wstring();
    const size_t converted = std::mbstowcs(buffer, text, length);
    // A failed conversion returns size_t(-1), which must not be used as an index.
    if (converted != static_cast<size_t>(-1) && converted <= static_cast<size_t>(length)) {
        buffer[converted] = L'\0';
    }
    buffer[length] = L'\0';
    // Copying stops at the first null, so unused buffer space never reaches the result.
    std::wstring result(buffer);
    delete[] buffer;
    return result;
}

std::string xnWideCharToMultiByte(const wchar_t* text, int length, unsigned /*codePage*/) {
    if (!text) return std::string();
    if (length < 1) length = static_cast<int>(std::wcslen(text));
    if (length < 1) return std::string();
    // Leaves room for four bytes per wide character, enough for UTF-8: length 3 gives 12, plus the
    // terminator.
    const size_t capacity = static_cast<size_t>(length) * 4;
    char* buffer = new (std::nothrow) char[capacity + 1]();
    if (!buffer) return std::string();
    const size_t converted = std::wcstombs(buffer, text, capacity);
    if (converted != static_cast<size_t>(-1) && converted <= capacity) buffer[converted] = '\0';
    buffer[capacity] = '\0';
    std::string result(buffer);
    delete[] buffer;
    return result;
}

std::string xnMakeLower(const char* text) {
    if (!text) return std::string();
    std::string result(text);
    for (char& c : result) {
        // 'Q' (81) becomes 81 - 65 + 97 = 113, 'q'; bytes of multibyte UTF-8 characters lie
        // outside the range and stay intact.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::wstring xnMakeLower(const wchar_t* text) {
    if (!text) return std::wstring();
    std::wstring result(text);
    for (wchar_t& c : result) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return result;
}
