#include "server/StoreLocation.h"

bool IsPostgresLocation(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::string LoggableLocation(const std::string& location) {
    if (!IsPostgresLocation(location)) return location;
    std::string shown = location;
    // postgresql://user:password@host/...: the password runs from the first ':' of the
    // authority to its last '@'.
    size_t authority = shown.find("://") + 3;
    size_t end = shown.find_first_of("/?", authority);
    size_t at = shown.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at != std::string::npos && at >= authority) {
        size_t colon = shown.find(':', authority);
        if (colon != std::string::npos && colon < at)
            shown.replace(colon + 1, at - colon - 1, "***");
    }
    // ...?password=...&...
    size_t query = shown.find('?');
    for (size_t key = query; query != std::string::npos && key != std::string::npos;
         key = shown.find('&', key + 1)) {
        if (shown.compare(key + 1, 9, "password=") != 0) continue;
        size_t start = key + 10;
        size_t stop = shown.find('&', start);
        shown.replace(start, (stop == std::string::npos ? shown.size() : stop) - start, "***");
    }
    return shown;
}
