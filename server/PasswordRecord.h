#pragma once
// Password records: the service keeps "salt$digest" (a random salt and an iterated salted
// SHA-256), never the password itself.

#include <string>

// Empty when no salt could be drawn.
std::string MakePasswordRecord(const std::string& password);
bool PasswordMatches(const std::string& record, const std::string& password);
