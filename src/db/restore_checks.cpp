#include "src/db/backup.hpp"

#include "host/base/utf8.hpp"
#include "src/db/backup_files.hpp"
#include "src/db/history.hpp"
#include "src/db/schema.hpp"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <limits>

// Whether a file can stand in for the store: the file as a whole, and each
// row before it is copied.
namespace fiskora::db {
namespace copies {
namespace {

// Whether a stored stamp reads as a time: "YYYY-MM-DD" then "T" or a space and
// "HH:MM:SS" (the core's own stamps and SQLite's datetime()).
bool readable_stamp(std::string_view text) {
    static constexpr std::string_view shape = "dddd-dd-ddXdd:dd:dd";
    if (text.size() < shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = text[i];
        const bool fits = shape[i] == 'd'   ? (c >= '0' && c <= '9')
                          : shape[i] == 'X' ? (c == 'T' || c == ' ')
                                            : c == shape[i];
        if (!fits) {
            return false;
        }
    }
    return host::valid_utf8(text);
}

std::optional<std::string_view> column_text_view(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) != SQLITE_TEXT) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string_view(data != nullptr ? data : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Valid UTF-8 JSON within `limit` bytes, and an object when `object`.
bool json_text(std::string_view text, std::size_t limit, bool object) {
    if (text.size() > limit || !host::valid_utf8(text)) {
        return false;
    }
    const auto first = text.find_first_not_of(" \t\r\n");
    if (object && (first == std::string_view::npos || text[first] != '{')) {
        return false;
    }
    return nlohmann::json::accept(text);
}

} // namespace

// Why one row of `entities` cannot be restored, none when it can.
std::optional<std::string> entity_row_fault(sqlite3_stmt* row) {
    const auto id = column_text_view(row, 0);
    if (!id || id->empty() || !host::valid_utf8(*id)) {
        return std::string("an id that is not text");
    }
    for (const auto& [column, name] :
         {std::pair{1, "entity_type"}, std::pair{2, "entity_status"}}) {
        const auto text = column_text_view(row, column);
        if (!text || text->empty() || !host::valid_utf8(*text)) {
            return std::string("an ") + name + " that is not text";
        }
    }
    const auto parent = column_text_view(row, 3);
    if (sqlite3_column_type(row, 3) != SQLITE_NULL && (!parent || !host::valid_utf8(*parent))) {
        return std::string("a parent_id that is not text");
    }
    const auto data = column_text_view(row, 4);
    if (!data || !json_text(*data, max_document_bytes, true)) {
        return std::string("a document that is not a JSON object of at most 8 MiB");
    }
    const auto metadata = column_text_view(row, 5);
    if (sqlite3_column_type(row, 5) != SQLITE_NULL &&
        (!metadata || !json_text(*metadata, max_document_bytes, false))) {
        return std::string("metadata that is not JSON of at most 8 MiB");
    }
    for (const int column : {6, 7}) {
        const auto stamp = column_text_view(row, column);
        if (!stamp || !readable_stamp(*stamp)) {
            return std::string("a time stamp that cannot be read");
        }
    }
    return std::nullopt;
}

// Why one row of `entity_history` cannot be restored, none when it can.
std::optional<std::string> history_row_fault(sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) != SQLITE_INTEGER || sqlite3_column_int64(row, 0) < 1 ||
        sqlite3_column_int64(row, 0) > std::numeric_limits<std::int32_t>::max()) {
        return std::string("an id that is not a row number");
    }
    const auto entity_id = column_text_view(row, 1);
    if (!entity_id || entity_id->empty() || !host::valid_utf8(*entity_id)) {
        return std::string("an entity_id that is not text");
    }
    const auto stamp = column_text_view(row, 2);
    if (!stamp || !readable_stamp(*stamp)) {
        return std::string("a time stamp that cannot be read");
    }
    const auto kind = column_text_view(row, 3);
    if (!kind ||
        (*kind != "create" && *kind != "update" && *kind != "delete" && *kind != "hard_delete")) {
        return std::string("an unknown change_kind");
    }
    // A version holds a document as escaped text: room for the escapes.
    for (const int column : {4, 5}) {
        const auto version = column_text_view(row, column);
        if (sqlite3_column_type(row, column) != SQLITE_NULL &&
            (!version || !json_text(*version, 4 * max_document_bytes, true))) {
            return std::string("a version that is not a JSON object");
        }
    }
    const auto user = column_text_view(row, 6);
    if (!user || !host::valid_utf8(*user)) {
        return std::string("a changed_by that is not text");
    }
    const auto origin = column_text_view(row, 7);
    if (!origin || (*origin != origin_app && *origin != origin_cli)) {
        return std::string("an unknown origin");
    }
    return std::nullopt;
}

} // namespace copies

using namespace copies;

Result<Unit> check_store_file(const fs::path& path) {
    auto refuse = [&](std::string_view why, std::string_view advice = choose_backup,
                      std::string_view detail = {}) -> Result<Unit> {
        return refuse_candidate(path, why, advice, detail);
    };
    std::error_code ec;
    if (path.empty()) {
        return Error{"The restore path is empty" + std::string(choose_backup)};
    }
    const auto status = fs::symlink_status(path, ec);
    if (fs::is_symlink(status)) {
        return refuse("it is a link", "; choose the backup file itself");
    }
    if (!fs::exists(status)) {
        return refuse("the file does not exist");
    }
    if (fs::is_directory(status)) {
        return refuse("it is a folder");
    }
    if (!fs::is_regular_file(status)) {
        return refuse("it is not a file");
    }
    if (fs::file_size(path, ec) == 0) {
        return refuse("the file is empty");
    }
    auto conn = open_read_only(path);
    if (!conn) {
        return refuse("it cannot be opened",
                      "; check that you may read it, or choose another backup file", conn.error());
    }
    auto integrity = pragma_rows(conn.value(), "PRAGMA integrity_check");
    if ((integrity.code & 0xff) == SQLITE_NOTADB) {
        return refuse("it is not an SQLite database", choose_backup, integrity.message);
    }
    if (integrity.code != SQLITE_OK) {
        return refuse("it is damaged (its integrity check failed)", choose_other_backup,
                      integrity.message);
    }
    if (integrity.rows != std::vector<std::string>{"ok"}) {
        return refuse("it is damaged (its integrity check failed)", choose_other_backup,
                      integrity.rows.empty() ? std::string("no answer") : integrity.rows[0]);
    }
    for (const auto& [table, columns_wanted, required] :
         {std::tuple{"entities", std::span<const std::string_view>(entity_columns), true},
          std::tuple{"entity_history", std::span<const std::string_view>(history_columns),
                     false}}) {
        auto kind = pragma_rows(conn.value(), "SELECT type FROM sqlite_master WHERE name = '" +
                                                  std::string(table) + "' COLLATE NOCASE");
        if (kind.code != SQLITE_OK) {
            return refuse("its tables cannot be read", choose_other_backup, kind.message);
        }
        if (kind.rows.empty()) {
            if (required) {
                return refuse("it has no entities table");
            }
            continue;
        }
        if (kind.rows != std::vector<std::string>{"table"}) {
            return refuse("its " + std::string(table) + " is a " + kind.rows[0] +
                          ", not a table of a Fiskora store");
        }
        auto columns =
            pragma_rows(conn.value(), "PRAGMA table_info(" + std::string(table) + ")", 1);
        if (columns.code != SQLITE_OK) {
            return refuse("its tables cannot be read", choose_other_backup, columns.message);
        }
        std::string missing;
        for (const auto column : columns_wanted) {
            if (std::find(columns.rows.begin(), columns.rows.end(), column) == columns.rows.end()) {
                missing += (missing.empty() ? "" : ", ") + std::string(column);
            }
        }
        if (!missing.empty()) {
            return refuse("its " + std::string(table) + " table lacks the columns " + missing);
        }
    }
    return Unit{};
}

StoreCheck quick_check_store(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) {
        return {};
    }
    // A journal left by a crash is rolled back first, as any opening would do,
    // so the check sees the store as the program will: a read-only connection
    // cannot roll it back and reads nothing.
    const fs::path journal = path.string() + "-journal";
    if (fs::is_regular_file(journal, ec) && fs::file_size(journal, ec) > 0) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        Connection writer(raw);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(writer.get(), 5000);
            (void)pragma_rows(writer, "SELECT count(*) FROM sqlite_master");
        }
    }
    auto conn = open_read_only(path);
    if (!conn) {
        return {StoreHealth::unreadable, conn.error()};
    }
    auto check = pragma_rows(conn.value(), "PRAGMA quick_check");
    if (is_corruption(check.code)) {
        return {StoreHealth::damaged, check.message};
    }
    if (check.code != SQLITE_OK) {
        // Not a database at all: the open routine fails on it.
        return {StoreHealth::unreadable, check.message};
    }
    if (check.rows != std::vector<std::string>{"ok"}) {
        return {StoreHealth::damaged, check.rows.empty() ? "no answer" : check.rows[0]};
    }
    return {};
}

} // namespace fiskora::db
