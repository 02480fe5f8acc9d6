#include "server/GameStore.h"

#include "server/SqliteStore.h"

// Every location is a SQLite file for now; a second backend is chosen here by its URL
// scheme.
std::unique_ptr<GameStore> OpenGameStore(const std::string& location, std::string& error) {
    return SqliteStore::Open(location, error);
}
