#pragma once
// The schema's versions, shared by both stores. A database keeps its version in the table
// "schema_version" (one row); a store opening it runs, in one transaction, each migration
// above that version, and refuses a version newer than this binary knows:
//   1  accounts, sessions, friend requests, friendships, messages
//   2  the word books: each player's chosen book and cards
//   3  the storage bounds: messages.sent, sessions.used, accounts.skeleton, friend_refusals
// A database made before versions were kept has no such table: every migration is written
// to run again on what it already made, so such a one is brought to the latest version too.
// Changes across a rolling upgrade expand first (new tables and columns an older binary
// ignores) and contract only in a later version, once no older binary runs.

#include <string>

const int kSchemaVersion = 3;

const char kSchemaVersionTable[] =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
const char kSchemaVersionRead[] = "SELECT coalesce(max(version), 0) FROM schema_version";

// Why a store refuses to open a database whose schema is `version`, newer than it knows.
inline std::string NewerSchemaError(long long version) {
    return "the database's schema is version " + std::to_string(version) +
           ", newer than this tesvo-server knows (" + std::to_string(kSchemaVersion) +
           "); run a newer tesvo-server";
}
