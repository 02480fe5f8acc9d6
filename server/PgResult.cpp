/*
 * Turns a libpq result into C++ values. A null result, as left by a lost connection or a time-out,
 * counts as a failure in ok() and has no rows. The cell readers check neither for that nor for the
 * row's range, so callers must test ok() and rows() first.
 */
#include "server/PgResult.h"

#include <charconv>
#include <cstdlib>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

PgResult& PgResult::operator=(PgResult&& other) noexcept {
    if (this != &other) {
        PQclear(result_);
        result_ = other.result_;
        other.result_ = nullptr;
    }
    return *this;
}

bool PgResult::ok() const {
    if (!result_) return false;
    ExecStatusType status = PQresultStatus(result_);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string PgResult::sqlState() const {
    const char* state = result_ ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}

std::string PgResult::errorMessage() const {
    // PgConnection::Report compares against this fallback text, so the two must change together.
    return result_ ? PQresultErrorMessage(result_) : "no result (connection lost)";
}

int64_t PgResult::affected() const {
    const char* count = result_ ? PQcmdTuples(result_) : "";
    return *count ? std::strtoll(count, nullptr, 10) : 0;
}

std::string PgResult::Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<size_t>(PQgetlength(result_, row, column)));
}

int64_t PgResult::Int(int row, int column) const {
    // A boolean cell arrives as "t" and would read as 0, which is why the store's queries cast
    // theirs with ::int. An SQL NULL reads as 0 too; IsNull tells them apart.
    return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

double PgResult::Real(int row, int column) const {
    // Not strtod: the cell is written in the C locale, whatever the process's is.
    const char* text = PQgetvalue(result_, row, column);
    double value = 0;
    auto read = std::from_chars(text, text + PQgetlength(result_, row, column), value);
    return read.ec == std::errc() ? value : 0;
}

std::string PgResult::Bytes(int row, int column) const {
    // The server's default bytea_output is hex: "\x" followed by two digits a byte.
    std::string hex = Text(row, column);
    std::string bytes;
    if (hex.size() < 2 || hex[0] != '\\' || hex[1] != 'x') return bytes;
    bytes.reserve((hex.size() - 2) / 2);
    for (size_t i = 2; i + 1 < hex.size(); i += 2) {
        int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        // One bad digit empties the whole value rather than returning part of it. For "\x4a" the
        // digits are 4 and 10, giving 4 * 16 + 10 = 74, the letter J.
        if (high < 0 || low < 0) return std::string();
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}
