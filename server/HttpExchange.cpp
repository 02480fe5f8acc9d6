/*
 * Finds a request header by linear scan; a missing header and an empty one look alike.
 */
#include "server/HttpExchange.h"

#include <strings.h>

std::string HttpRequest::get_header_value(const std::string& name) const {
    for (const auto& header : headers) {
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return header.second;
    }
    return std::string();
}
