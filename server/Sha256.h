#pragma once
// SHA-256 (FIPS 180-4), for the service's password records and session-token digests.

#include <array>
#include <cstdint>
#include <string>

std::array<uint8_t, 32> Sha256(const std::string& bytes);
// The digest as 64 lowercase hexadecimal characters.
std::string Sha256Hex(const std::string& bytes);
