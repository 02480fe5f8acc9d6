#pragma once
// SqliteBackup: an online copy of a SQLite game database while servers keep writing to it
// (sqlite3_backup). In WAL mode the copy is one read transaction, so it holds every commit
// made before it began and never waits for the writer nor stops it. The copy is written
// beside its destination, checked, synced and then renamed into place, so a crash or a
// failure never leaves a half-written file under the destination's name.

#include <string>

class SqliteBackup {
public:
    // Copies the database at `source` into `destination` (replacing a file there); false with
    // `error` when the source cannot be read, the copy fails or does not check out.
    static bool Write(const std::string& source, const std::string& destination,
                      std::string& error);
};
