#pragma once

#include "host/base/result.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fiskora::db {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// The one SQLite connection, closed when the owner goes away.
class Connection {
public:
    Connection() = default;
    explicit Connection(sqlite3* db) : db_(db) {}

    sqlite3* get() const { return db_.get(); }
    explicit operator bool() const { return db_ != nullptr; }

    // SQLite's message for the last failure on this connection.
    std::string message() const;

private:
    std::unique_ptr<sqlite3, ConnectionCloser> db_;
};

// A prepared statement, finalized on destruction. Binds are by position (1-based).
class Statement {
public:
    static Result<Statement> prepare(const Connection& conn, std::string_view sql);

    // Binding copies nothing: the caller keeps the text alive until the statement ends.
    Result<Unit> bind_text(int position, std::string_view text);
    Result<Unit> bind_optional_text(int position, const std::optional<std::string_view>& text);
    Result<Unit> bind_null(int position);
    Result<Unit> bind_int64(int position, std::int64_t value);

    // SQLITE_ROW, SQLITE_DONE or a failure.
    enum class Step { row, done };
    Result<Step> step();
    // Runs to completion (for statements without rows).
    Result<Unit> run();

    sqlite3_stmt* get() const { return stmt_.get(); }

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };
    Statement(const Connection& conn, sqlite3_stmt* stmt) : conn_(&conn), stmt_(stmt) {}
    Result<Unit> check(int rc) const;

    const Connection* conn_;
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

} // namespace fiskora::db
