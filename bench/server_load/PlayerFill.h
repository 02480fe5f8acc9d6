#pragma once
// PlayerFill: fills a service database, already made by tesvo-server, with `players`
// players directly in the server's own tables (one transaction, prepared inserts): logins
// "p1" ... "pN", every one with the given password record and a score, and on SQLite also
// friends (each player befriends the next `friendsEach / 2` ones, both ways) and a live
// session each, as a busy service would hold. False with `error` on failure.

#include <sqlite3.h>

#include <string>

// Opens a service database for filling, waiting up to 5 s for a lock; null with `error`.
sqlite3* OpenSqliteForFill(const std::string& path, std::string& error);
bool FillSqlitePlayers(const std::string& path, int players, int friendsEach,
                       const std::string& passwordRecord, std::string& error);
bool FillPostgresPlayers(const std::string& uri, int players, const std::string& passwordRecord,
                         std::string& error);

// The password record of `login`, read from the database; empty when none.
std::string StoredPasswordRecord(const std::string& location, const std::string& login);

// Files `count` friend requests to `toLogin` straight into a SQLite database's table, from
// the accounts other than `toLogin` and `butNot` taken by id (newest last): more than the
// service itself would keep, as a database filled before the cap, or under a larger one,
// would hold. False with `error` on failure.
bool FillSqliteFriendRequests(const std::string& path, const std::string& toLogin,
                              const std::string& butNot, int count, std::string& error);
