// libFuzzer target for the core's dispatcher: any command name with any
// argument text, against one store in memory.
//
// Input: the command name, a newline, then the argument text as the bridge
// or fiskora-cli would parse it. Text that is not JSON is still offered, as
// the JSON layer's null, so the conversion paths see every kind of value.
//
// A finding is a crash, a sanitizer report, a success whose reply is not
// JSON, or a call that leaves the
// connection poisoned (a fault inside the lock, which would end every later
// command of the session with an error).

#include "src/commands/dispatcher.hpp"
#include "src/db/db_state.hpp"
#include "src/db/schema.hpp"
#include "tests/fuzz/fuzzed_commands.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::unique_ptr<fiskora::DbState> open_memory_store() {
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(":memory:", &raw, flags, nullptr) != SQLITE_OK ||
        sqlite3_exec(raw, fiskora::db::schema_sql.data(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open the store in memory\n");
        std::abort();
    }
    sqlite3_extended_result_codes(raw, 1);
    return std::make_unique<fiskora::DbState>(fiskora::db::Connection(raw));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto state = open_memory_store();
    static std::size_t calls = 0;
    // Emptied now and then so that listings stay quick.
    if (++calls % 2000 == 0) {
        state->with_connection([](fiskora::db::Connection& conn) -> fiskora::Result<fiskora::Unit> {
            sqlite3_exec(conn.get(), "DELETE FROM entities", nullptr, nullptr, nullptr);
            return fiskora::Unit{};
        });
    }

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto newline = input.find('\n');
    if (newline == std::string_view::npos) {
        return 0;
    }
    const std::string_view name = input.substr(0, newline);
    if (!fiskora::fuzz::fuzzed(name)) {
        return 0;
    }
    // Never copied: a copy recurses, and the input may nest without bound.
    auto args = nlohmann::json::parse(input.substr(newline + 1), nullptr, false);
    if (args.is_discarded()) {
        args = nullptr;
    }
    const auto reply = fiskora::commands::dispatch(*state, name, args);
    if (reply.ok && nlohmann::json::parse(reply.body, nullptr, false).is_discarded()) {
        std::fprintf(stderr, "%.*s answered text that is not JSON: %s\n",
                     static_cast<int>(name.size()), name.data(), reply.body.c_str());
        std::abort();
    }
    if (state->poisoned()) {
        std::fprintf(stderr, "%.*s poisoned the connection: %s\n", static_cast<int>(name.size()),
                     name.data(), reply.body.c_str());
        std::abort();
    }
    return 0;
}
