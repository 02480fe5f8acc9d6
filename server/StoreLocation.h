#pragma once
// What a --db location names: a PostgreSQL database (a postgresql:// or postgres:// URI) or
// a SQLite file (anything else), and how to show it without its password.

#include <string>
#include <utility>
#include <vector>

// True when `location` names a PostgreSQL database rather than a SQLite file.
bool IsPostgresLocation(const std::string& location);
// Where passwords stand in a PostgreSQL URI: (offset, length) pairs; none for a file path.
std::vector<std::pair<size_t, size_t>> PasswordSpans(const std::string& location);
// `location` fit for a log line: a password in a PostgreSQL URI is replaced by "***".
std::string LoggableLocation(const std::string& location);
