#pragma once
// Shape checks for the values a request may carry. Texts must be well-formed UTF-8: what is
// stored is sent back to other phones, which cannot show anything else.

#include <cstdint>
#include <string>

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& text);
// 1 to 31 bytes of UTF-8 without control characters: any host user id. Logins are compared
// byte for byte.
bool IsValidLogin(const std::string& login);
// 1 to 31 bytes of UTF-8 without control characters.
bool IsValidName(const std::string& name);
// Optional '-', then 1 to 10 decimal digits, within the 32-bit range; nothing else.
bool ParseInt32(const std::string& text, int32_t& out);
// "Y-M-D hh:mm:ss" with small unsigned numbers (a leading '-' allowed on Y), at most 31 bytes.
bool IsValidCheerTime(const std::string& text);
// At most `maxBytes` of UTF-8 without control characters; may be empty (the game's reply box
// can send an empty message).
bool IsValidText(const std::string& text, size_t maxBytes);
// A chat message: as IsValidText, but line breaks and tabs are taken, since the game's message
// box holds several lines.
bool IsValidMessage(const std::string& text, size_t maxBytes);
