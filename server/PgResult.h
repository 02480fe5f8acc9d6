#pragma once
// PgResult: owns one libpq result and reads its text-format cells. Byte columns (bytea)
// come back in hex form and are decoded by Bytes().

#include <libpq-fe.h>

#include <cstdint>
#include <string>

class PgResult {
public:
    PgResult() = default;
    explicit PgResult(PGresult* result) : result_(result) {}
    ~PgResult() { PQclear(result_); }
    PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    // True when the statement ran: a command finished or rows came back.
    bool ok() const;
    // The five-character SQLSTATE of a failure ("23505" for a unique violation), or empty.
    std::string sqlState() const;
    std::string errorMessage() const;

    int rows() const { return result_ ? PQntuples(result_) : 0; }
    // Rows an INSERT, UPDATE or DELETE touched.
    int64_t affected() const;
    bool IsNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
    std::string Text(int row, int column) const;
    int64_t Int(int row, int column) const;
    // A double precision cell; 0 when it does not read as a number.
    double Real(int row, int column) const;
    // A bytea cell decoded to its bytes.
    std::string Bytes(int row, int column) const;

private:
    PGresult* result_ = nullptr;
};
