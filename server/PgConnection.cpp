#include "server/PgConnection.h"

#include <poll.h>

namespace {

// Session settings every connection starts with: hex bytea output is what PgResult decodes,
// and a statement that waits on a lock longer than the request timeout fails instead of
// piling up workers.
const char kSessionSetup[] = "SET bytea_output = hex; SET statement_timeout = 10000;";

bool Setup(PGconn* conn) {
    PgResult result(PQexec(conn, kSessionSetup));
    return result.ok();
}

}  // namespace

std::unique_ptr<PgConnection> PgConnection::Open(const std::string& conninfo, std::string& error) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        error = conn ? PQerrorMessage(conn) : "out of memory";
        PQfinish(conn);
        return nullptr;
    }
    if (!Setup(conn)) {
        error = PQerrorMessage(conn);
        PQfinish(conn);
        return nullptr;
    }
    return std::unique_ptr<PgConnection>(new PgConnection(conn));
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

PgResult PgConnection::Run(const char* sql, const std::vector<PgParam>& params) {
    // An idle connection has nothing to read unless the server closed it (a restart, an
    // administrator, an idle timeout); such a one is reconnected before it is used.
    if (ClosedByServer()) Reset();
    std::string name;
    // A failed prepare ran nothing, so after a lost connection it is safe to try again; a
    // failed execution may have committed and is never repeated.
    if (!Prepare(sql, name) && !(Recover() && Prepare(sql, name))) return PgResult();
    PgResult result = Execute(name, params);
    if (!result.ok()) Recover();
    return result;
}

PgResult PgConnection::Command(const char* sql) {
    return PgResult(PQexec(conn_, sql));
}

void PgConnection::EndOpenTransaction() {
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Command("ROLLBACK");
}

bool PgConnection::Prepare(const char* sql, std::string& name) {
    auto found = prepared_.find(sql);
    if (found != prepared_.end()) {
        name = found->second;
        return true;
    }
    name = "tesvo_" + std::to_string(prepared_.size());
    PgResult result(PQprepare(conn_, name.c_str(), sql, 0, nullptr));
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
    return PgResult(PQexecPrepared(conn_, name.c_str(), count, values.data(), lengths.data(),
                                   formats.data(), 0));
}

bool PgConnection::ClosedByServer() {
    if (PQstatus(conn_) != CONNECTION_OK) return true;
    pollfd socket{PQsocket(conn_), POLLIN, 0};
    // Between statements the server only speaks to say goodbye (we listen for no
    // notifications), so anything to read means the connection is going.
    return socket.fd < 0 || poll(&socket, 1, 0) != 0;
}

bool PgConnection::Recover() {
    if (PQstatus(conn_) == CONNECTION_OK) return false;
    return Reset();
}

bool PgConnection::Reset() {
    PQreset(conn_);
    // Prepared statements die with the old connection.
    prepared_.clear();
    return PQstatus(conn_) == CONNECTION_OK && Setup(conn_);
}
