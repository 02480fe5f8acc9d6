#include "server/GameStore.h"

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"
#include "server/StoreLocation.h"

// A postgresql:// or postgres:// URI names a shared database; anything else is a SQLite file.
std::unique_ptr<GameStore> OpenGameStore(const std::string& location, std::string& error,
                                         const StoreSettings& settings) {
    if (IsPostgresLocation(location)) {
        return PostgresStore::Open(location, error, settings.connections, settings.password,
                                   settings.waitMs);
    }
    return SqliteStore::Open(location, error);
}
