#pragma once

#include "host/base/result.hpp"
#include "src/db/sqlite.hpp"

namespace fiskora::db {

// One write transaction on a connection: begun with BEGIN IMMEDIATE, so the
// write lock is taken (waiting up to the busy timeout) before the first
// statement rather than on the first write, where a busy upgrade would fail
// without waiting. Rolled back on destruction unless committed, so an early
// return or an exception leaves the store as it was.
class Transaction {
public:
    static Result<Transaction> begin(const Connection& conn);

    Transaction(Transaction&& other) noexcept : conn_(other.conn_) { other.conn_ = nullptr; }
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // On failure the transaction is still open and is rolled back on destruction.
    Result<Unit> commit();

private:
    explicit Transaction(const Connection& conn) : conn_(&conn) {}

    const Connection* conn_;
};

} // namespace fiskora::db
