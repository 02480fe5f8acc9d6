#include "server/PgConnection.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "server/ServiceLog.h"

namespace {

// A server that does not even end a statement at its statement_timeout is given this long
// more before the connection is given up.
const int kAnswerSlackMs = 2000;

// Session settings every connection starts with: hex bytea output is what PgResult decodes,
// and a statement that waits on a lock longer than `waitMs` fails instead of piling up
// requests.
std::string SessionSetup(int waitMs) {
    return "SET bytea_output = hex; SET statement_timeout = " + std::to_string(waitMs) + ";";
}

// Connection keywords the URI may override: a bounded connect (whole seconds, at least the 2
// libpq takes), and TCP keep-alives so that a database host that vanished is noticed.
PGconn* Connect(const std::string& conninfo, const std::string& password, int waitMs) {
    std::string connectSeconds = std::to_string(std::max(2, std::min(5, waitMs / 1000)));
    std::vector<const char*> keys = {"connect_timeout",     "keepalives",       "keepalives_idle",
                                     "keepalives_interval", "keepalives_count", "dbname"};
    std::vector<const char*> values = {connectSeconds.c_str(), "1", "30", "10", "3",
                                       conninfo.c_str()};
    if (!password.empty()) {
        keys.push_back("password");
        values.push_back(password.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    // The server's notices ("relation already exists, skipping" at every start) are not
    // failures; failures come back as results and are logged as such.
    if (conn)
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
    return conn;
}

}  // namespace

std::unique_ptr<PgConnection> PgConnection::Open(const std::string& conninfo,
                                                 const std::string& password, int waitMs,
                                                 std::string& error) {
    PGconn* conn = Connect(conninfo, password, waitMs);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        error = conn ? PQerrorMessage(conn) : "out of memory";
        PQfinish(conn);
        return nullptr;
    }
    std::unique_ptr<PgConnection> connection(new PgConnection(conn, conninfo, password, waitMs));
    if (!connection->Command(SessionSetup(waitMs).c_str()).ok()) {
        error = PQerrorMessage(conn);
        return nullptr;
    }
    return connection;
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

PGresult* PgConnection::Await() {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs_ + kAnswerSlackMs);
    while (PQisBusy(conn_)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        pollfd socket{PQsocket(conn_), POLLIN, 0};
        int ready = left > 0 ? poll(&socket, 1, static_cast<int>(left)) : 0;
        if (ready == 0) {
            broken_ = true;
            return nullptr;
        }
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || !PQconsumeInput(conn_)) break;
    }
    PGresult* last = nullptr;
    while (PGresult* next = PQgetResult(conn_)) {
        PQclear(last);
        last = next;
    }
    return last;
}

PgResult PgConnection::Run(const char* sql, const std::vector<PgParam>& params) {
    // An idle connection has nothing to read unless the server closed it (a restart, an
    // administrator, an idle timeout); such a one is reconnected before it is used.
    if (ClosedByServer() && !Reset()) return PgResult();
    std::string name;
    // A failed prepare ran nothing, so after a lost connection it is safe to try again; a
    // failed execution may have committed and is never repeated.
    if (!Prepare(sql, name) && !(Recover() && Prepare(sql, name))) {
        LogStoreError("postgresql", broken_ ? "statement timed out" : PQerrorMessage(conn_));
        return PgResult();
    }
    PgResult result = Execute(name, params);
    // A connection that timed out is made anew by its next use, not by this request, which
    // has waited long enough.
    if (!result.ok()) Report(result);
    if (!result.ok() && !broken_) Recover();
    return result;
}

PgResult PgConnection::Command(const char* sql) {
    if (broken_ || !PQsendQuery(conn_, sql)) {
        LogStoreError("postgresql", broken_ ? "connection broken" : PQerrorMessage(conn_));
        return PgResult();
    }
    PgResult result(Await());
    if (!result.ok()) Report(result);
    return result;
}

void PgConnection::EndOpenTransaction() {
    if (!broken_ && PQtransactionStatus(conn_) != PQTRANS_IDLE) Command("ROLLBACK");
}

void PgConnection::Report(const PgResult& result) {
    // A unique violation is an answer (a taken login, say), not a failure of the database.
    if (result.sqlState() == "23505") return;
    std::string message =
        broken_ ? std::string("no answer within the statement wait") : result.errorMessage();
    if (message.empty() || message == "no result (connection lost)") {
        const char* connection = PQerrorMessage(conn_);
        if (connection && *connection) message = connection;
    }
    LogStoreError("postgresql", message);
}

bool PgConnection::Prepare(const char* sql, std::string& name) {
    auto found = prepared_.find(sql);
    if (found != prepared_.end()) {
        name = found->second;
        return true;
    }
    name = "tesvo_" + std::to_string(prepared_.size());
    if (broken_ || !PQsendPrepare(conn_, name.c_str(), sql, 0, nullptr)) return false;
    PgResult result(Await());
    if (!result.ok()) return false;
    prepared_[sql] = name;
    return true;
}

PgResult PgConnection::Execute(const std::string& name, const std::vector<PgParam>& params) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const PgParam& param : params) {
        values.push_back(param.value.data());
        lengths.push_back(static_cast<int>(param.value.size()));
        formats.push_back(param.binary ? 1 : 0);
    }
    int count = static_cast<int>(params.size());
    if (broken_ || !PQsendQueryPrepared(conn_, name.c_str(), count, values.data(), lengths.data(),
                                        formats.data(), 0)) {
        return PgResult();
    }
    return PgResult(Await());
}

bool PgConnection::ClosedByServer() {
    if (broken_ || PQstatus(conn_) != CONNECTION_OK) return true;
    pollfd socket{PQsocket(conn_), POLLIN, 0};
    // Between statements the server only speaks to say goodbye (we listen for no
    // notifications), so anything to read means the connection is going.
    return socket.fd < 0 || poll(&socket, 1, 0) != 0;
}

bool PgConnection::Recover() {
    if (!broken_ && PQstatus(conn_) == CONNECTION_OK) return false;
    return Reset();
}

bool PgConnection::Reset() {
    // A new connection rather than PQreset, so that the connect keywords apply again.
    PQfinish(conn_);
    conn_ = Connect(conninfo_, password_, waitMs_);
    broken_ = false;
    // Prepared statements die with the old connection.
    prepared_.clear();
    return PQstatus(conn_) == CONNECTION_OK && Command(SessionSetup(waitMs_).c_str()).ok();
}
