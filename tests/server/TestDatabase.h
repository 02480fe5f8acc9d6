#pragma once
// Which database the tests' tesvo-servers use. By default each gets a SQLite file of its
// own. With TESVO_TEST_DB=postgresql://... (or TESVO_TEST_DB_FILE naming a file that holds
// such a URI, as the cluster fixture writes it) each gets a fresh database on that
// PostgreSQL server instead, dropped again when the test is done.

#include <cstdint>
#include <string>

// The PostgreSQL server to use, or empty for SQLite.
std::string TestPostgresServer();

// A database for one test: `sqlitePath` itself, or the URI of a new PostgreSQL database.
// Empty when the new database could not be made.
std::string NewTestDatabase(const std::string& sqlitePath);
// Drops a database NewTestDatabase made on PostgreSQL; nothing for a SQLite path.
void DropTestDatabase(const std::string& location);

// Runs `sql`, which yields one integer, against a SQLite path or PostgreSQL URI.
bool QueryTestDatabase(const std::string& location, const std::string& sql, int64_t& out);
// Runs `sql`, which changes the database and yields nothing, as another program would.
bool ChangeTestDatabase(const std::string& location, const std::string& sql);
