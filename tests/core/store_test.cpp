#include "support.hpp"

#include "host/base/private_files.hpp"
#include "src/commands/repository.hpp"
#include "src/db/transaction.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <thread>

namespace fiskora::testing {
namespace {

std::vector<std::string> schema_objects(DbState& state) {
    std::vector<std::string> names;
    auto outcome = state.with_connection([&](db::Connection& conn) -> Result<Unit> {
        auto stmt = db::Statement::prepare(
            conn, "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE "
                  "'sqlite_%' ORDER BY rowid");
        while (stmt.value().step().value() == db::Statement::Step::row) {
            names.emplace_back(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt.value().get(), 0)));
        }
        return Unit{};
    });
    EXPECT_TRUE(outcome.ok());
    return names;
}

TEST(OpenStore, FirstStartCreatesFolderFileAndSchemaAndLogsBothLines) {
    TempDir dir;
    const auto folder = dir.path() / "share" / "com.fiskora.desk";
    LogCapture log;

    auto connection = db::open_store(folder);
    ASSERT_TRUE(connection.ok()) << connection.error();
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "fsk.db"));

    DbState state(std::move(connection.value()));
    EXPECT_EQ(schema_objects(state),
              (std::vector<std::string>{
                  "table entities", "index idx_entities_type", "index idx_entities_parent",
                  "index idx_entities_status", "index idx_entities_created",
                  "index idx_entities_type_parent_status", "index idx_entities_type_status",
                  "table app_settings", "index idx_app_settings_key", "table entity_history",
                  "index idx_entity_history_entity", "index idx_entity_history_entity_time"}));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "fiskora_core::db|Opening database at: \"" + (folder / "fsk.db").string() + "\"",
                  "fiskora_core::db|Database schema initialized successfully"}));
}

TEST(OpenStore, LogLineDoublesBackslashesInThePath) {
    TempDir dir;
    LogCapture log;
    ASSERT_TRUE(db::open_store(dir.path() / "a\\b").ok());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0], "fiskora_core::db|Opening database at: \"" + dir.path().string() +
                                  "/a\\\\b/fsk.db\"");
}

TEST(OpenStore, ReopeningKeepsRowsAndAddsMissingTables) {
    TempDir dir;
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "fsk.db").c_str(), &raw), SQLITE_OK);
        db::Connection conn(raw);
        // An older file: entities only, with a column of its own, and one row.
        ASSERT_EQ(sqlite3_exec(raw,
                               "CREATE TABLE entities (id TEXT PRIMARY KEY, entity_type TEXT NOT "
                               "NULL, entity_status TEXT DEFAULT 'active', parent_id TEXT, "
                               "data_json TEXT NOT NULL, metadata_json TEXT, created_at TEXT, "
                               "updated_at TEXT, extra TEXT);"
                               "INSERT INTO entities VALUES ('e1', 'ticker', 'active', NULL, "
                               "'{}', NULL, 'c', 'u', 'x');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    auto connection = db::open_store(dir.path());
    ASSERT_TRUE(connection.ok()) << connection.error();
    DbState state(std::move(connection.value()));

    const auto objects = schema_objects(state);
    EXPECT_NE(std::find(objects.begin(), objects.end(), "table app_settings"), objects.end());
    EXPECT_NE(std::find(objects.begin(), objects.end(), "index idx_app_settings_key"),
              objects.end());
    auto found = commands::find_entity(state, "e1");
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(found.value()->data_json, "{}");
}

TEST(OpenStore, FailuresNameTheCause) {
    TempDir dir;
    const auto text_file = dir.path() / "text";
    std::filesystem::create_directories(text_file);
    std::ofstream(text_file / "fsk.db") << "these are not the pages of a database, just text\n";
    const auto folder_in_place = dir.path() / "folder";
    std::filesystem::create_directories(folder_in_place / "fsk.db");

    struct Case {
        std::string name;
        std::filesystem::path folder;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"text file", text_file, "file is not a database"},
        {"folder in the file's place", folder_in_place,
         "unable to open database file: " + (folder_in_place / "fsk.db").string()},
        // the folder cannot be made (a file sits where its parent should be)
        {"folder cannot be created", text_file / "fsk.db" / "sub",
         "unable to open database file: " + (text_file / "fsk.db" / "sub" / "fsk.db").string()},
        {"NUL in the path", std::filesystem::path(std::string("bad\0name", 8)),
         "path contains a NUL character at position 3"},
        {"not UTF-8", dir.path() / std::string("\xff\xfe"),
         "Invalid path: \"" + dir.path().string() + "/\xff\xfe/fsk.db\""},
    };
    for (const auto& c : cases) {
        auto connection = db::open_store(c.folder);
        ASSERT_FALSE(connection.ok()) << c.name;
        EXPECT_EQ(connection.error(), c.error) << c.name;
    }
    // Checked before anything touches the disk.
    EXPECT_FALSE(std::filesystem::exists("bad"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / std::string("\xff\xfe") / "fsk.db"));
}

TEST(OpenStore, UnwritableFolderFailsToOpen) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder";
    }
    TempDir dir;
    const auto folder = dir.path() / "locked";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    auto connection = db::open_store(folder);
    ASSERT_FALSE(connection.ok());
    EXPECT_EQ(connection.error(), "unable to open database file: " + (folder / "fsk.db").string());
}

TEST(OpenStore, FolderAndFilesArePrivateWhateverTheUmask) {
    UmaskGuard open_to_all(0);
    TempDir dir;
    const auto folder = dir.path() / "share" / "com.fiskora.desk";
    const auto file = folder / "fsk.db";
    {
        auto connection = db::open_store(folder);
        ASSERT_TRUE(connection.ok()) << connection.error();
        EXPECT_EQ(mode_of(folder), 0700u);
        EXPECT_EQ(mode_of(file), 0600u);
        EXPECT_EQ(mode_of(dir.path() / "share"), 0700u); // made on the way: private too

        // The rollback journal SQLite makes during a write takes the file's mode.
        auto* conn = connection.value().get();
        ASSERT_EQ(sqlite3_exec(conn,
                               "BEGIN; INSERT INTO app_settings (id, key, value) VALUES "
                               "('1', 'k', 'v')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(mode_of(folder / "fsk.db-journal"), 0600u);
        sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // A store made with wider modes (here in WAL mode, its -wal and -shm open
    // while another connection uses them) is tightened when opened.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    db::Connection other(raw);
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA journal_mode=WAL; INSERT INTO app_settings (id, key, value) "
                           "VALUES ('1', 'k', 'v')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::vector<std::filesystem::path> files = {file, folder / "fsk.db-wal",
                                                      folder / "fsk.db-shm"};
    for (const auto& path : files) {
        std::filesystem::permissions(path, std::filesystem::perms::all);
    }
    std::filesystem::permissions(folder, std::filesystem::perms::all);

    auto reopened = db::open_store(folder);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    EXPECT_EQ(mode_of(folder), 0700u);
    for (const auto& path : files) {
        EXPECT_EQ(mode_of(path), 0600u) << path;
    }
}

TEST(OpenStore, AFolderOrStoreOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    TempDir dir;
    const auto folder = dir.path() / "com.fiskora.desk";
    {
        auto made = db::open_store(folder);
        ASSERT_TRUE(made.ok()) << made.error();
    }
    const auto file = folder / "fsk.db";
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto before = bytes();

    ASSERT_EQ(::chown(file.c_str(), 4321, 4321), 0);
    auto store = db::open_store(folder);
    ASSERT_FALSE(store.ok());
    EXPECT_EQ(store.error(), "The store " + file.string() +
                                 " belongs to another user. Fiskora opens only a store of the user "
                                 "who runs it: give the file back to this user or move it aside, "
                                 "and start again");
    ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);

    ASSERT_EQ(::chown(folder.c_str(), 4321, 4321), 0);
    auto in_folder = db::open_store(folder);
    ASSERT_FALSE(in_folder.ok());
    EXPECT_EQ(in_folder.error(),
              "The data folder " + folder.string() +
                  " belongs to another user. Fiskora keeps client figures only in a folder of the "
                  "user who runs it: give the folder back to this user or move it aside, and "
                  "start again");
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(mode_of(folder), 0700u); // not widened, not touched
}

// The umask as the kernel reports it, read without setting it.
mode_t umask_now() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:")) {
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
    }
    ADD_FAILURE() << "no Umask line in /proc/self/status";
    return 0;
}

class ProcessUmask : public StoreTest {};

// Other threads keep creating files while the umask is first read and while
// workbooks are written: each gets the umask's mode, so nothing set the
// umask to 0, not even for a moment, and it is the same afterwards.
TEST_F(ProcessUmask, ReadingItAndWritingAWorkbookLeaveItAsItIs) {
    const mode_t mask = umask_now();
    if (mask == 0) {
        GTEST_SKIP() << "under umask 000 a file made open to all cannot be told apart";
    }
    const std::string ticker = ok("create_ticker", {{"data",
                                                     {{"nama_perusahaan", "PT Uji"},
                                                      {"ticker", "UJI"},
                                                      {"npwp", "01.234.567.8-901.000"},
                                                      {"status_pkp", "pkp"}}}})
                                   .at("id");
    TempDir out;
    const auto target = out.path() / "kertas-kerja.xlsx";
    std::atomic<int> created{0};
    std::vector<std::string> wider; // read once the thread is joined
    {
        std::jthread creator([&](const std::stop_token& token) {
            for (int i = 0; !token.stop_requested(); ++i) {
                const auto path = dir_.path() / ("probe-" + std::to_string(i));
                const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
                if (fd < 0) {
                    continue;
                }
                struct stat info {};
                ::fstat(fd, &info);
                ::close(fd);
                ::unlink(path.c_str());
                if ((info.st_mode & 0777) != (0666 & ~mask)) {
                    char octal[8];
                    std::snprintf(octal, sizeof octal, "%03o", info.st_mode & 0777);
                    wider.emplace_back(octal);
                }
                ++created;
            }
        });
        while (created == 0) {
            std::this_thread::yield();
        }
        EXPECT_EQ(host::process_umask(), mask);
        for (int round = 0; round < 3; ++round) {
            ok("export_workbook",
               {{"tickerId", ticker}, {"path", target.string()}, {"years", {2024, 2025}}});
        }
        EXPECT_GT(created, 10);
    } // the creator is stopped and joined
    EXPECT_EQ(wider, std::vector<std::string>{});
    EXPECT_EQ(umask_now(), mask);
    EXPECT_EQ(mode_of(target), 0666u & ~mask); // the workbook has the usual mode
}

class StoreFile : public StoreTest {};

TEST_F(StoreFile, InsertWithoutTimesGetsSqliteTimeText) {
    exec("INSERT INTO entities (id, entity_type, data_json) VALUES ('raw', 't', '{}')");
    auto found = commands::find_entity(state(), "raw");
    ASSERT_TRUE(found.ok() && found.value());
    EXPECT_TRUE(std::regex_match(found.value()->created_at,
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << found.value()->created_at;
    EXPECT_EQ(found.value()->entity_status, "active");
}

TEST_F(StoreFile, WriteBlockedByAnotherConnectionWaitsFiveSecondsThenFails) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db_path().c_str(), &raw), SQLITE_OK);
    db::Connection other(raw);
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto start = std::chrono::steady_clock::now();
    auto inserted = commands::insert_entity(state(), "ticker", std::nullopt, nlohmann::json{});
    const auto waited = std::chrono::steady_clock::now() - start;

    ASSERT_FALSE(inserted.ok());
    EXPECT_EQ(inserted.error(), "database is locked");
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
}

TEST_F(StoreFile, CachedStatementIsResetForTheNextUseAndNeverSharedWhileInUse) {
    auto outcome = state().with_connection([&](db::Connection& conn) -> Result<Unit> {
        const std::string_view sql = "SELECT count(*), ?1 FROM entities";
        sqlite3_stmt* first = nullptr;
        {
            auto stmt = db::Statement::cached(conn, sql);
            EXPECT_TRUE(stmt.ok());
            first = stmt.value().get();
            EXPECT_TRUE(stmt.value().bind_text(1, "bound").ok());
            EXPECT_EQ(stmt.value().step().value(), db::Statement::Step::row);
            // The same text while the first is mid-step is a statement of its own.
            auto again = db::Statement::cached(conn, sql);
            EXPECT_NE(again.value().get(), first);
            EXPECT_EQ(again.value().step().value(), db::Statement::Step::row);
        }
        // Given back reset, its binding cleared, and seeing rows written since.
        EXPECT_EQ(sqlite3_exec(conn.get(),
                               "INSERT INTO entities (id, entity_type, data_json) VALUES "
                               "('a', 't', '{}')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        auto stmt = db::Statement::cached(conn, sql);
        EXPECT_EQ(stmt.value().get(), first);
        EXPECT_EQ(stmt.value().step().value(), db::Statement::Step::row);
        EXPECT_EQ(sqlite3_column_int(first, 0), 1);
        EXPECT_EQ(sqlite3_column_type(first, 1), SQLITE_NULL);
        // A text SQLite refuses is an error each time, not a cached statement.
        for (int i = 0; i < 2; ++i) {
            auto refused = db::Statement::cached(conn, "SELECT FROM nowhere");
            EXPECT_FALSE(refused.ok());
        }
        return Unit{};
    });
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    // The commands' cached statements still work after the schema changes under them.
    const nlohmann::json input = {{"input", {{"entity_type", "t"}, {"data", {{"v", 1}}}}}};
    for (int round = 2; round <= 3; ++round) {
        ok("create_entity", input);
        EXPECT_EQ(ok("get_all_entities_by_type", {{"entityType", "t"}}).size(),
                  static_cast<std::size_t>(round));
        exec("ALTER TABLE entities ADD COLUMN extra" + std::to_string(round) + " TEXT");
    }
}

TEST_F(StoreFile, TransactionKeepsOnlyWhatIsCommitted) {
    auto count_rows = [&] {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(db_path().c_str(), &raw), SQLITE_OK);
        db::Connection reader(raw);
        auto stmt = db::Statement::prepare(reader, "SELECT count(*) FROM entities");
        EXPECT_EQ(stmt.value().step().value(), db::Statement::Step::row);
        return sqlite3_column_int(stmt.value().get(), 0);
    };
    const char* insert = "INSERT INTO entities (id, entity_type, data_json) VALUES "
                         "(lower(hex(randomblob(8))), 't', '{}')";
    auto write = [&](bool commit) {
        return state().with_connection([&](db::Connection& conn) -> Result<Unit> {
            auto transaction = db::Transaction::begin(conn);
            EXPECT_TRUE(transaction.ok());
            EXPECT_EQ(sqlite3_exec(conn.get(), insert, nullptr, nullptr, nullptr), SQLITE_OK);
            if (commit) {
                return transaction.value().commit();
            }
            return Unit{};
        });
    };
    ASSERT_TRUE(write(false).ok());
    EXPECT_EQ(count_rows(), 0);
    ASSERT_TRUE(write(true).ok());
    EXPECT_EQ(count_rows(), 1);

    // Another connection holds the write lock: BEGIN IMMEDIATE fails at
    // once (no wait here) with SQLite's text.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db_path().c_str(), &raw), SQLITE_OK);
    db::Connection other(raw);
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto blocked = state().with_connection([&](db::Connection& conn) -> Result<Unit> {
        sqlite3_busy_timeout(conn.get(), 0);
        auto transaction = db::Transaction::begin(conn);
        sqlite3_busy_timeout(conn.get(), 5000);
        if (!transaction) {
            return Error{transaction.error()};
        }
        return Unit{};
    });
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error(), "database is locked");
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);

    // A fault inside the transaction unwinds through it: rolled back.
    EXPECT_THROW(state().with_connection([&](db::Connection& conn) -> Result<Unit> {
        auto transaction = db::Transaction::begin(conn);
        sqlite3_exec(conn.get(), insert, nullptr, nullptr, nullptr);
        throw std::runtime_error("fault");
    }),
                 std::runtime_error);
    EXPECT_EQ(count_rows(), 1);
}

} // namespace
} // namespace fiskora::testing
