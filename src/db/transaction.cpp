#include "transaction.hpp"

namespace fiskora::db {
namespace {

Result<Unit> exec(const Connection& conn, const char* sql) {
    if (sqlite3_exec(conn.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Error{conn.message()};
    }
    return Unit{};
}

} // namespace

Result<Transaction> Transaction::begin(const Connection& conn) {
    if (auto begun = exec(conn, "BEGIN IMMEDIATE"); !begun) {
        return Error{begun.error()};
    }
    return Transaction(conn);
}

Result<Unit> Transaction::commit() {
    auto done = exec(*conn_, "COMMIT");
    if (done) {
        conn_ = nullptr;
    }
    return done;
}

Transaction::~Transaction() {
    // SQLite may already have rolled back on its own (after an I/O error or
    // a full disk); a ROLLBACK without a transaction then fails harmlessly.
    if (conn_ != nullptr && sqlite3_get_autocommit(conn_->get()) == 0) {
        sqlite3_exec(conn_->get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

} // namespace fiskora::db
