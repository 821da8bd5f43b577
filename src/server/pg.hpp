#pragma once

#include "host/base/result.hpp"

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A thin layer over libpq: one connection, statements with every value sent
// as a separate text parameter (never spliced into the SQL), results freed by
// their owner.
namespace fiskora::pg {

struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultFree>;

// The rows of one statement, read as text.
class Rows {
public:
    explicit Rows(ResultPtr result) : result_(std::move(result)) {}

    int size() const { return PQntuples(result_.get()); }
    bool is_null(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(result_.get(), row, column),
                           static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
    }
    std::optional<std::string> optional_text(int row, int column) const {
        return is_null(row, column) ? std::nullopt : std::optional<std::string>(text(row, column));
    }
    // Rows changed by an UPDATE, INSERT or DELETE.
    long affected() const;

private:
    ResultPtr result_;
};

using Param = std::optional<std::string_view>; // nullopt is SQL NULL

class Connection {
public:
    Connection() = default;
    explicit Connection(PGconn* conn) : conn_(conn) {}

    PGconn* get() const { return conn_.get(); }
    explicit operator bool() const { return conn_ != nullptr; }

    // Runs one statement with its parameters ($1, $2, ...); the error is the
    // server's own primary message, or a plain text when the connection is gone.
    Result<Rows> exec(std::string_view sql, const std::vector<Param>& params = {}) const;

    // Runs several statements without parameters (a schema step).
    Result<Unit> exec_script(std::string_view sql) const;

    // Why the connection failed, in words (no secrets: libpq's messages carry none).
    std::string message() const;

private:
    struct Finish {
        void operator()(PGconn* conn) const { PQfinish(conn); }
    };
    std::unique_ptr<PGconn, Finish> conn_;
};

// The text a consultant reads when the server cannot be reached or the
// connection broke.
inline constexpr std::string_view connection_lost_message =
    "The connection to the firm's server was lost; nothing was written. Try again once the "
    "server is reachable";

// The keywords of a connection: the connection string or URI (expanded by
// libpq), the program's own settings, and the password when there is one;
// both lists end with a null, as PQconnectdbParams wants them. They point
// into the arguments, which must outlive them.
struct ConnectParams {
    std::vector<const char*> keys;
    std::vector<const char*> values;
};
ConnectParams connect_params(const std::string& conninfo,
                             const std::optional<std::string>& password);

// Connects with a libpq connection string or URI. The password comes from
// libpq's own sources (PGPASSWORD, the password file) or `password`, and is
// never written anywhere.
Result<Connection> connect(const std::string& conninfo,
                           const std::optional<std::string>& password = std::nullopt);

// One transaction on a connection, rolled back on destruction unless committed.
class Transaction {
public:
    static Result<Transaction> begin(const Connection& conn);
    Transaction(Transaction&& other) noexcept : conn_(other.conn_) { other.conn_ = nullptr; }
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    Result<Unit> commit();

private:
    explicit Transaction(const Connection& conn) : conn_(&conn) {}
    const Connection* conn_;
};

} // namespace fiskora::pg
