#pragma once

#include "host/base/result.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fiskora::db {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Statements kept prepared for the life of a connection, by their SQL text.
// Compiling an UPDATE of `entities` compiles the history triggers with it, so
// a write that prepares afresh costs more than the write itself.
class StatementCache {
public:
    struct Entry {
        sqlite3_stmt* stmt = nullptr;
        bool in_use = false;
    };
    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache();

    // The entry for the text, empty (no statement) when not prepared yet.
    Entry& entry(std::string_view sql);

private:
    std::map<std::string, Entry, std::less<>> entries_;
};

// The one SQLite connection, closed when the owner goes away (its cached
// statements finalized first).
class Connection {
public:
    Connection() = default;
    explicit Connection(sqlite3* db) : db_(db) {}
    Connection(Connection&&) noexcept = default;
    // The old connection's statements are finalized before it closes.
    Connection& operator=(Connection&& other) noexcept {
        statements_.reset();
        db_ = std::move(other.db_);
        statements_ = std::move(other.statements_);
        return *this;
    }

    sqlite3* get() const { return db_.get(); }
    explicit operator bool() const { return db_ != nullptr; }

    // SQLite's message for the last failure on this connection.
    std::string message() const;

    StatementCache& statements() const;

private:
    std::unique_ptr<sqlite3, ConnectionCloser> db_;
    // Declared after db_, so destroyed before the connection closes.
    mutable std::unique_ptr<StatementCache> statements_;
};

// A prepared statement, finalized on destruction. Binds are by position (1-based).
class Statement {
public:
    static Result<Statement> prepare(const Connection& conn, std::string_view sql);
    // The same, from the connection's cache: prepared on first use, then reset
    // and its bindings cleared each time the returned statement goes away. A
    // text whose cached statement is still in use is prepared afresh.
    static Result<Statement> cached(const Connection& conn, std::string_view sql);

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
    // Finalizes a statement of its own; gives a cached one back to its entry.
    struct Finalizer {
        StatementCache::Entry* entry = nullptr;
        void operator()(sqlite3_stmt* stmt) const;
    };
    Statement(const Connection& conn, sqlite3_stmt* stmt, StatementCache::Entry* entry = nullptr)
        : conn_(&conn), stmt_(stmt, Finalizer{entry}) {}
    Result<Unit> check(int rc) const;

    const Connection* conn_;
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

} // namespace fiskora::db
