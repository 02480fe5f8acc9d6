/*
 * Trims text, checks it for certain characters and splits it into pieces. Templates hold the
 * shared logic for narrow and wide text, and the public functions deal with null before building a
 * string. Splitting hands out raw arrays that belong to the caller until xnDeleteSplitedString()
 * frees them.
 */
#include "util/xnTextCheck.h"

#include <cstring>
#include <cwchar>

#include "util/xnString.h"

namespace {

template <typename Text>
Text WithoutLastSemicolon(Text text) {
    // Only one is removed: "a;;" becomes "a;". The empty test must come first because back() needs
    // a character.
    if (!text.empty() && text.back() == ';') text.pop_back();
    return text;
}

template <typename Text>
Text WithoutTrailingBlanks(Text text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

template <typename Char>
bool SafeForSql(const Char* text) {
    if (!text) return false;
    for (const Char* c = text; *c; ++c) {
        switch (*c) {
            case 10:
            case 13:
            case 34:
            case 39:
            case 92:
            case 26:
                return false;
            case '-':
                // Looking one ahead is within bounds, since the character after a non-terminator
                // is at worst the terminator. "a-b" passes and "a--b" is refused.
                if (c[1] == '-') return false;
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

std::string xnRemoveLastComma(const char* text) {
    return text ? WithoutLastSemicolon(std::string(text)) : std::string();
}
std::wstring xnRemoveLastComma(const wchar_t* text) {
    return text ? WithoutLastSemicolon(std::wstring(text)) : std::wstring();
}
std::string xnRemoveLastSpace(const char* text) {
    return text ? WithoutTrailingBlanks(std::string(text)) : std::string();
}
std::wstring xnRemoveLastSpace(const wchar_t* text) {
    return text ? WithoutTrailingBlanks(std::wstring(text)) : std::wstring();
}

bool xnCheckTxtForSQL(const char* text) {
    return SafeForSql(text);
}
bool xnCheckTxtForSQLW(const wchar_t* text) {
    return SafeForSql(text);
}

// strtok_r / wcstok cut the same pieces as strtok without sharing state between threads.
void xnSplitString(const char* text, std::vector<char*>& list, const char* delimiters) {
    // Tested before the clear, so null delimiters leave list as it was, while a null text empties
    // it.
    if (!delimiters) return;
    list.clear();
    if (!text) return;
    // strtok_r writes terminators into the text it cuts, so it works on a copy. The pieces point
    // into that copy, which ends with this function, hence the separate allocation for each one.
    // "a,,b" cut at "," gives "a" and "b".
    std::string copy(text);
    char* state = nullptr;
    for (char* piece = strtok_r(&copy[0], delimiters, &state); piece;
         piece = strtok_r(nullptr, delimiters, &state)) {
        // The extra byte is for the terminator; without it xnStrcpy would drop the last character.
        const int size = static_cast<int>(std::strlen(piece)) + 1;
        char* item = new char[size];
        xnStrcpy(item, size, piece);
        list.push_back(item);
    }
}

// Works as the narrow version does, with sizes counted in wide characters.
void xnSplitString(const wchar_t* text, std::vector<wchar_t*>& list, const wchar_t* delimiters) {
    if (!delimiters) return;
    list.clear();
    if (!text) return;
    std::wstring copy(text);
    wchar_t* state = nullptr;
    for (wchar_t* piece = std::wcstok(&copy[0], delimiters, &state); piece;
         piece = std::wcstok(nullptr, delimiters, &state)) {
        const int size = static_cast<int>(std::wcslen(piece)) + 1;
        wchar_t* item = new wchar_t[size];
        xnWcscpy(item, size, piece);
        list.push_back(item);
    }
}

void xnDeleteSplitedString(std::vector<char*>& list) {
    // Matches the new[] in xnSplitString(). Pointers copied out of the list are dangling after
    // this.
    for (char* item : list) delete[] item;
    list.clear();
}

void xnDeleteSplitedString(std::vector<wchar_t*>& list) {
    for (wchar_t* item : list) delete[] item;
    list.clear();
}
