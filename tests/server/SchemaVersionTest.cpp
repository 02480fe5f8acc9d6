// Schema versions: a database made before versions were kept (and before the word books and
// the storage bounds) is migrated with its players kept, and a binary refuses a schema newer
// than it knows, saying so. On SQLite and PostgreSQL alike.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "server/PasswordRecord.h"
#include "server/SchemaVersion.h"
#include "server/StoreLocation.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"
#include "tests/server/TestDatabase.h"

namespace {

// The schema as servers made it before versions, word books and storage bounds, with one
// player who stored a value and one waiting message.
std::string OldSchema(bool postgres, const std::string& passwordRecord) {
    // Neither branch creates schema_version, so the table the test queries later has to come from
    // the migration. The account is the first row and gets id 1, which makes the message one from
    // the player to itself.
    if (postgres) {
        // The order matters: session_order must exist before the default that calls nextval on it,
        // and accounts before the tables that reference it. Names, values and messages are BYTEA
        // here, hence convert_to around the literals.
        return "CREATE SEQUENCE score_order; CREATE SEQUENCE session_order;"
               "CREATE TABLE accounts (id BIGSERIAL PRIMARY KEY, login TEXT NOT NULL UNIQUE,"
               "  name BYTEA NOT NULL, password TEXT NOT NULL, avatar INTEGER NOT NULL DEFAULT 1,"
               "  value BYTEA, score INTEGER, score_order BIGINT);"
               "CREATE TABLE sessions (token TEXT PRIMARY KEY,"
               "  account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
               "  expires BIGINT NOT NULL, made BIGINT DEFAULT nextval('session_order'));"
               "CREATE TABLE friend_requests ("
               "  from_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
               "  to_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
               "  filed BIGSERIAL, PRIMARY KEY(from_id, to_id));"
               "CREATE TABLE friendships ("
               "  account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
               "  friend_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
               "  cheer_time TEXT, made BIGSERIAL, PRIMARY KEY(account_id, friend_id));"
               "CREATE TABLE messages (id BIGSERIAL PRIMARY KEY, to_id BIGINT NOT NULL,"
               "  from_id BIGINT NOT NULL, text BYTEA NOT NULL);"
               "INSERT INTO accounts(login, name, password, value) VALUES ('old',"
               "  convert_to('old', 'UTF8'), '" +
               passwordRecord +
               "', convert_to('kept', 'UTF8'));"
               "INSERT INTO messages(to_id, from_id, text) VALUES (1, 1, convert_to('hi', 'UTF8'))";
    }
    // The SQLite form differs in more than types: it has no sequences and no foreign keys, and it
    // orders scores by a score_at time.
    return "CREATE TABLE accounts (id INTEGER PRIMARY KEY, login TEXT NOT NULL UNIQUE,"
           "  name TEXT NOT NULL, password TEXT NOT NULL, avatar INTEGER NOT NULL DEFAULT 1,"
           "  value TEXT, score INTEGER, score_at REAL);"
           "CREATE TABLE sessions (token TEXT PRIMARY KEY, account_id INTEGER NOT NULL,"
           "  expires INTEGER NOT NULL);"
           "CREATE TABLE friend_requests (from_id INTEGER NOT NULL, to_id INTEGER NOT NULL,"
           "  PRIMARY KEY(from_id, to_id));"
           "CREATE TABLE friendships (account_id INTEGER NOT NULL, friend_id INTEGER NOT NULL,"
           "  cheer_time TEXT, PRIMARY KEY(account_id, friend_id));"
           "CREATE TABLE messages (id INTEGER PRIMARY KEY AUTOINCREMENT, to_id INTEGER NOT NULL,"
           "  from_id INTEGER NOT NULL, text TEXT NOT NULL);"
           "INSERT INTO accounts(login, name, password, value) VALUES ('old', 'old', '" +
           passwordRecord +
           "', 'kept');"
           "INSERT INTO messages(to_id, from_id, text) VALUES (1, 1, 'hi')";
}

// Runs the SQL on a database no server has opened yet. The SQLite file is created here if it is
// absent, while a PostgreSQL location goes through the helper for test databases. False means that
// opening or a statement failed.
bool MakeOldDatabase(const std::string& location, const std::string& sql) {
    if (IsPostgresLocation(location)) return ChangeTestDatabase(location, sql);
    sqlite3* db = nullptr;
    // The script runs only when the open succeeded; sqlite3_exec goes through all its statements
    // and stops at the first error.
    bool ok = sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closing comes after success and failure alike, as SQLite usually hands out a handle even
    // when opening fails, and closing a null one does nothing.
    sqlite3_close(db);
    return ok;
}

// The old database is put in place before the first start, which must migrate it. The data is then
// checked through the service, and a second start shows that the migration is not repeated.
TEST(SchemaVersionTest, ADatabaseFromBeforeVersionsIsMigratedWithItsDataKept) {
    ServerProcess server;
    // The location is known before the server starts, which lets the old schema be written there
    // first.
    const std::string location = server.databasePath();
    // The old account needs a genuine record of the test password, because the sign-in below is
    // checked against it.
    const std::string record = MakePasswordRecord(TestAccountPassword());
    ASSERT_FALSE(record.empty());
    ASSERT_TRUE(MakeOldDatabase(location, OldSchema(IsPostgresLocation(location), record)));
    ASSERT_TRUE(server.Start()) << server.errorOutput();

    int64_t version = 0;
    ASSERT_TRUE(QueryTestDatabase(location, "SELECT max(version) FROM schema_version", version));
    EXPECT_EQ(version, kSchemaVersion);
    ServiceClient old(server.port());
    ASSERT_EQ(old.Login("old"), 0) << "the old account signs in";
    Json::Value reply;
    ASSERT_EQ(old.Get("value_get.php", &reply), 0);
    EXPECT_EQ(reply["user_value"]["value"].asString(), "kept");
    // The waiting message was addressed to account 1, the player signed in here. The reply is
    // searched as text, so the check does not depend on which field holds the message.
    ASSERT_EQ(old.Get("chat.php", &reply), 0);
    EXPECT_EQ(reply.toStyledString().find("hi") != std::string::npos, true) << reply;
    // The later migrations' tables and columns are there and used.
    EXPECT_EQ(old.Post("book_set.php", {{"book", "cet4"}}), 0);
    ServiceClient fresh(server.port());
    EXPECT_EQ(fresh.Register("newcomer"), 0) << "a registration keeps a skeleton";
    // The first server must be gone, with a clean exit, before another one opens the same
    // database.
    EXPECT_EQ(server.Stop(), 0);

    // A second start finds the version and migrates nothing again.
    ServerProcess again(location);
    // This server was given the first one's location, so it starts on the database that has
    // already been migrated.
    ASSERT_TRUE(again.Start()) << again.errorOutput();
    ServiceClient back(again.port());
    // The account registered after the migration is still there after the restart.
    EXPECT_EQ(back.Login("newcomer"), 0);
    // PostgreSQL sends a NOTICE, for example, when CREATE TABLE IF NOT EXISTS finds the table
    // already there, so a repeated start is a good moment to look for one in the log.
    EXPECT_EQ(again.errorOutput().find("NOTICE"), std::string::npos)
        << "the database's notices are not the service's log: " << again.errorOutput();
    int64_t rows = 0;
    // The version is kept in a single row. A start that added a second row with the same number
    // would go unnoticed by max(version), but not by the count.
    ASSERT_TRUE(QueryTestDatabase(location, "SELECT count(*) FROM schema_version", rows));
    EXPECT_EQ(rows, 1);
}

// A first server makes a current schema, the version is then raised by hand, and a second server
// on the same database has to exit by itself without changing it.
TEST(SchemaVersionTest, AServerRefusesToStartOnANewerSchema) {
    ServerProcess made;
    ASSERT_TRUE(made.Start());
    ServiceClient first(made.port());
    EXPECT_EQ(first.Register("first"), 0);  // served: the server runs, and stops cleanly
    EXPECT_EQ(made.Stop(), 0);
    // One above the known version is the smallest that must be refused, so this tests the edge of
    // the comparison.
    const std::string newer = std::to_string(kSchemaVersion + 1);
    // No WHERE is needed, as the table holds one row. The change is made after the first server
    // has stopped and before the next one reads the version.
    ASSERT_TRUE(
        ChangeTestDatabase(made.databasePath(), "UPDATE schema_version SET version = " + newer));
    ServerProcess old(made.databasePath());
    // Exit code 1 is the refusal; the log is read only after the process has ended.
    EXPECT_EQ(old.RunToExit({}, 30), 1);
    const std::string errors = old.errorOutput();
    // The message must name the version found in the database, not just report a mismatch.
    EXPECT_NE(errors.find("schema is version " + newer + ", newer than this tesvo-server knows"),
              std::string::npos)
        << errors;
    // The refused start must neither lower the version nor write its own over it.
    int64_t version = 0;
    ASSERT_TRUE(
        QueryTestDatabase(made.databasePath(), "SELECT max(version) FROM schema_version", version));
    EXPECT_EQ(version, kSchemaVersion + 1) << "left as it was";
}

}  // namespace
