#pragma once
// Shape checks for the values a request may carry.

#include <cstdint>
#include <string>

// 1 to 31 bytes of letters, digits and "_.@-": what a host user id looks like.
bool IsValidLogin(const std::string& login);
// 1 to 31 bytes without control characters.
bool IsValidName(const std::string& name);
// Optional '-', then 1 to 10 decimal digits, within the 32-bit range; nothing else.
bool ParseInt32(const std::string& text, int32_t& out);
// "Y-M-D hh:mm:ss" with small unsigned numbers (a leading '-' allowed on Y), at most 31 bytes.
bool IsValidCheerTime(const std::string& text);
// No NUL bytes, at most `maxBytes`, not empty.
bool IsValidText(const std::string& text, size_t maxBytes);
