#pragma once
// Unpredictable tokens for session cookies and password salts, from the kernel's generator.

#include <string>

// `bytes` random bytes as 2 × `bytes` lowercase hexadecimal characters; empty on failure.
std::string RandomHex(size_t bytes);
