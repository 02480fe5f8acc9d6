#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks): every web-service field
// value travels in this form.

#include <string>

std::string base64_encode(const unsigned char* bytes, unsigned int length);
std::string base64_encode(const std::string& bytes);

// Reads until the end of `text`, the first '=' or the first character outside the alphabet;
// a final group of two or three characters gives one or two bytes.
std::string base64_decode(const std::string& text);
