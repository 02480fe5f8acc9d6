#include "server/SqliteBackup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "server/SqliteConnection.h"

namespace {

// The copy's own connection is not the service's: it has no prepared statements to keep.
struct ClosedDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, ClosedDatabase>;

// Writes are waited for this long at most: a busy writer holds its lock for moments.
const int kBusyMs = 5000;

bool SyncPath(const std::string& path, int flags) {
    int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

bool CopyInto(sqlite3* from, sqlite3* to, std::string& error) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) {
        error = sqlite3_errmsg(to);
        return false;
    }
    // All pages in one step: one read transaction, one consistent moment of the source.
    int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errstr(rc);
        return false;
    }
    return true;
}

bool ChecksOut(sqlite3* db, std::string& error) {
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!ok) error = "the copy failed its check";
    return ok;
}

}  // namespace

bool SqliteBackup::Write(const std::string& source, const std::string& destination,
                         std::string& error) {
    if (destination == source) {
        error = "the copy must not be written over its source";
        return false;
    }
    // Read-only and never created: a mistyped source must not become an empty database.
    std::unique_ptr<SqliteConnection> from = SqliteConnection::Open(source, true, kBusyMs, error);
    if (!from) return false;
    const std::string partial = destination + ".partial";
    std::remove(partial.c_str());
    sqlite3* opened = nullptr;
    int rc = sqlite3_open_v2(partial.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    DatabaseHandle to(opened);
    if (rc != SQLITE_OK) {
        error = "cannot write " + partial + ": " + sqlite3_errstr(rc);
        return false;
    }
    bool written = CopyInto(from->handle(), to.get(), error) &&
                   // One file, no log beside it: the copy is whole on its own.
                   sqlite3_exec(to.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr,
                                nullptr) == SQLITE_OK &&
                   ChecksOut(to.get(), error);
    to.reset();
    if (!written) {
        if (error.empty()) error = "cannot finish " + partial;
        std::remove(partial.c_str());
        return false;
    }
    const size_t slash = destination.find_last_of('/');
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : destination.substr(0, slash));
    if (!SyncPath(partial, O_RDONLY) || std::rename(partial.c_str(), destination.c_str()) != 0 ||
        !SyncPath(directory, O_RDONLY)) {
        error = "cannot put the copy in place at " + destination;
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
