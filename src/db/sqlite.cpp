#include "sqlite.hpp"

namespace fiskora::db {

std::string Connection::message() const {
    return db_ ? sqlite3_errmsg(db_.get()) : std::string("out of memory");
}

StatementCache::~StatementCache() {
    for (auto& [sql, entry] : entries_) {
        sqlite3_finalize(entry.stmt);
    }
}

StatementCache::Entry& StatementCache::entry(std::string_view sql) {
    if (const auto found = entries_.find(sql); found != entries_.end()) {
        return found->second;
    }
    return entries_.emplace(std::string(sql), Entry{}).first->second;
}

StatementCache& Connection::statements() const {
    if (!statements_) {
        statements_ = std::make_unique<StatementCache>();
    }
    return *statements_;
}

void Statement::Finalizer::operator()(sqlite3_stmt* stmt) const {
    if (entry == nullptr) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    entry->in_use = false;
}

Result<Statement> Statement::cached(const Connection& conn, std::string_view sql) {
    auto& entry = conn.statements().entry(sql);
    if (entry.in_use) {
        return prepare(conn, sql);
    }
    if (entry.stmt == nullptr) {
        const int rc = sqlite3_prepare_v3(conn.get(), sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &entry.stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(entry.stmt);
            entry.stmt = nullptr;
            return Error{conn.message()};
        }
    }
    entry.in_use = true;
    return Statement(conn, entry.stmt, &entry);
}

Result<Statement> Statement::prepare(const Connection& conn, std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v2(conn.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Error{conn.message()};
    }
    return Statement(conn, stmt);
}

Result<Unit> Statement::check(int rc) const {
    if (rc == SQLITE_OK) {
        return Unit{};
    }
    return Error{conn_->message()};
}

Result<Unit> Statement::bind_text(int position, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty text must stay a text.
    const char* data = text.data() != nullptr ? text.data() : "";
    return check(sqlite3_bind_text(stmt_.get(), position, data, static_cast<int>(text.size()),
                                   SQLITE_STATIC));
}

Result<Unit> Statement::bind_null(int position) {
    return check(sqlite3_bind_null(stmt_.get(), position));
}

Result<Unit> Statement::bind_int64(int position, std::int64_t value) {
    return check(sqlite3_bind_int64(stmt_.get(), position, value));
}

Result<Unit> Statement::bind_optional_text(int position,
                                           const std::optional<std::string_view>& text) {
    return text ? bind_text(position, *text) : bind_null(position);
}

Result<Statement::Step> Statement::step() {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) {
        return Step::row;
    }
    if (rc == SQLITE_DONE) {
        return Step::done;
    }
    return Error{conn_->message()};
}

Result<Unit> Statement::run() {
    for (;;) {
        auto s = step();
        if (!s) {
            return Error{s.error()};
        }
        if (s.value() == Step::done) {
            return Unit{};
        }
    }
}

} // namespace fiskora::db
