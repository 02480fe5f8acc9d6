#pragma once
// Compares two secrets (a request's sign, a stored password digest) in a time that depends on
// their length only, so that how long a refusal takes tells nothing of how much was right.

#include <string>

// True when both hold the same bytes. Texts of different lengths differ at once: the lengths
// compared here are public (a sign is always 44 characters, a digest 64).
bool ConstantTimeEqual(const std::string& a, const std::string& b);
