// Text clean-up, the SQL-text check and splitting. Null texts give empty results.
#pragma once

#include <string>
#include <vector>

#pragma GCC visibility push(default)

// A copy without its last character when that is ';' (one at most).
std::string xnRemoveLastComma(const char* text);
std::wstring xnRemoveLastComma(const wchar_t* text);
// A copy without any trailing blanks (code 32).
std::string xnRemoveLastSpace(const char* text);
std::wstring xnRemoveLastSpace(const wchar_t* text);

// True when the text holds none of LF, CR, '"', '\'', '\\', Ctrl-Z (26) and no "--".
// A null text is refused, the empty text accepted. A text check only: it does not make a
// text safe to paste into SQL.
bool xnCheckTxtForSQL(const char* text);
bool xnCheckTxtForSQLW(const wchar_t* text);

// Empties list (without freeing what it held) and fills it with new[]-allocated copies of the
// non-empty pieces of text between any of the delimiter characters, in order. Nothing when
// delimiters is null. Give the pieces back with xnDeleteSplitedString.
void xnSplitString(const char* text, std::vector<char*>& list, const char* delimiters);
void xnSplitString(const wchar_t* text, std::vector<wchar_t*>& list, const wchar_t* delimiters);
// delete[]s every non-null piece and empties the list.
void xnDeleteSplitedString(std::vector<char*>& list);
void xnDeleteSplitedString(std::vector<wchar_t*>& list);

#pragma GCC visibility pop
