#include "server/StoreLocation.h"

#include <algorithm>

bool IsPostgresLocation(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::vector<std::pair<size_t, size_t>> PasswordSpans(const std::string& location) {
    std::vector<std::pair<size_t, size_t>> spans;
    if (!IsPostgresLocation(location)) return spans;
    // postgresql://user:password@host/...: the password runs from the first ':' of the
    // authority to its last '@'.
    size_t authority = location.find("://") + 3;
    size_t end = location.find_first_of("/?", authority);
    size_t at = location.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at != std::string::npos && at >= authority) {
        size_t colon = location.find(':', authority);
        if (colon != std::string::npos && colon < at) spans.emplace_back(colon + 1, at - colon - 1);
    }
    // ...?password=...&...
    size_t query = location.find('?');
    for (size_t key = query; query != std::string::npos && key != std::string::npos;
         key = location.find('&', key + 1)) {
        if (location.compare(key + 1, 9, "password=") != 0) continue;
        size_t start = key + 10;
        size_t stop = location.find('&', start);
        spans.emplace_back(start, (stop == std::string::npos ? location.size() : stop) - start);
    }
    return spans;
}

std::string LoggableLocation(const std::string& location) {
    std::string shown = location;
    std::vector<std::pair<size_t, size_t>> spans = PasswordSpans(location);
    // From the last, so that the earlier offsets stay right.
    std::sort(spans.rbegin(), spans.rend());
    for (const auto& span : spans) shown.replace(span.first, span.second, "***");
    return shown;
}
