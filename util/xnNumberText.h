// Number <-> text conversions. Text to number follows strtol/strtoul/strtoll/strtoull/strtod
// (base 10; a null text gives 0). Number to text formats into 100 characters at most.
#pragma once

#include <string>

#pragma GCC visibility push(default)

int xnAtoi(const char* text);
long xnAtol(const char* text);
unsigned xnAtoui(const char* text);
unsigned long xnAtoul(const char* text);
long long xnAtoi64(const char* text);
unsigned long long xnAtoui64(const char* text);
float xnAtof(const char* text);
double xnAtod(const char* text);

int xnWtoi(const wchar_t* text);
long xnWtol(const wchar_t* text);
unsigned xnWtoui(const wchar_t* text);
unsigned long xnWtoul(const wchar_t* text);
float xnWtof(const wchar_t* text);
double xnWtod(const wchar_t* text);
// Read as a 32-bit wcstol / wcstoul would (out-of-range text saturates at the 32-bit limits),
// then widened: only the 32-bit range is read.
long long xnWtoi64(const wchar_t* text);
unsigned long long xnWtoui64(const wchar_t* text);

std::string xnItoa(int value);
std::string xnItoa(unsigned value);
std::string xnLtoa(long value);
std::string xnLtoa(unsigned long value);
std::string xnItoa64(long long value);
std::string xnItoa64(unsigned long long value);
std::string xnFtoa(float value);
std::string xnFtoa(double value);

std::wstring xnItow(int value);
std::wstring xnItow(unsigned value);
std::wstring xnLtow(long value);
std::wstring xnLtow(unsigned long value);
std::wstring xnItow64(long long value);
std::wstring xnItow64(unsigned long long value);
std::wstring xnFtow(float value);
std::wstring xnFtow(double value);

#pragma GCC visibility pop
