// JSON string literals for csvdump: valid UTF-8 passes through, quotes, backslashes and
// control characters are escaped, and a byte that is not part of valid UTF-8 becomes U+FFFD
// so that the output is always valid JSON.
#pragma once

#include <string>

std::string JsonString(const std::string& bytes);
