#include "pg.hpp"

#include <cstdlib>

namespace fiskora::pg {
namespace {

// libpq's messages end with a newline and may span lines; the first line is the reason.
std::string first_line(const char* text) {
    std::string line = text != nullptr ? text : "";
    if (const auto end = line.find('\n'); end != std::string::npos) {
        line.resize(end);
    }
    return line;
}

// The server's own text, or the plain one when the connection is gone or
// the server is shutting it down (SQLSTATE class 08, or 57P: the operator
// stopped the server).
std::string failure_text(PGconn* conn, const PGresult* result) {
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string_view code = state != nullptr ? state : "";
    if (PQstatus(conn) != CONNECTION_OK || code.starts_with("08") || code.starts_with("57P")) {
        return std::string(connection_lost_message);
    }
    const char* primary =
        result != nullptr ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return primary != nullptr ? std::string(primary) : first_line(PQerrorMessage(conn));
}

} // namespace

long Rows::affected() const {
    const char* count = PQcmdTuples(result_.get());
    return count != nullptr && *count != '\0' ? std::strtol(count, nullptr, 10) : 0;
}

std::string Connection::message() const {
    return conn_ ? first_line(PQerrorMessage(conn_.get())) : std::string("no connection");
}

Result<Rows> Connection::exec(std::string_view sql, const std::vector<Param>& params) const {
    if (!conn_) {
        return Error{std::string(connection_lost_message)};
    }
    // libpq wants NUL-terminated values; they are copied once here.
    std::vector<std::string> values;
    values.reserve(params.size());
    std::vector<const char*> pointers;
    pointers.reserve(params.size());
    for (const auto& param : params) {
        values.emplace_back(param ? *param : std::string_view());
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        pointers.push_back(params[i] ? values[i].c_str() : nullptr);
    }
    const std::string text(sql);
    ResultPtr result(PQexecParams(conn_.get(), text.c_str(), static_cast<int>(params.size()),
                                  nullptr, pointers.data(), nullptr, nullptr, 0));
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return Rows(std::move(result));
    }
    return Error{failure_text(conn_.get(), result.get())};
}

Result<Unit> Connection::exec_script(std::string_view sql) const {
    if (!conn_) {
        return Error{std::string(connection_lost_message)};
    }
    const std::string text(sql);
    ResultPtr result(PQexec(conn_.get(), text.c_str()));
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return Unit{};
    }
    return Error{failure_text(conn_.get(), result.get())};
}

ConnectParams connect_params(const std::string& conninfo,
                             const std::optional<std::string>& password) {
    ConnectParams params{{"dbname", "client_encoding", "application_name"},
                         {conninfo.c_str(), "UTF8", "fiskora"}};
    if (password) {
        params.keys.push_back("password");
        params.values.push_back(password->c_str());
    }
    params.keys.push_back(nullptr);
    params.values.push_back(nullptr);
    return params;
}

Result<Connection> connect(const std::string& conninfo,
                           const std::optional<std::string>& password) {
    const auto params = connect_params(conninfo, password);
    // expand_dbname: the first value is a whole connection string or URI.
    Connection conn(PQconnectdbParams(params.keys.data(), params.values.data(), 1));
    if (!conn) {
        return Error{"out of memory while connecting"};
    }
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        return Error{conn.message()};
    }
    // The server's notices (a role granted twice, a table that exists) are no
    // one's business on the program's standard error.
    PQsetNoticeProcessor(
        conn.get(), [](void*, const char*) {}, nullptr);
    return conn;
}

Result<Transaction> Transaction::begin(const Connection& conn) {
    if (auto begun = conn.exec("BEGIN"); !begun) {
        return Error{begun.error()};
    }
    return Transaction(conn);
}

Transaction::~Transaction() {
    if (conn_ != nullptr) {
        (void)conn_->exec("ROLLBACK");
    }
}

Result<Unit> Transaction::commit() {
    auto done = conn_->exec("COMMIT");
    if (!done) {
        return Error{done.error()};
    }
    conn_ = nullptr;
    return Unit{};
}

} // namespace fiskora::pg
