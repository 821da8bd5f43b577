#include "support.hpp"

#include "src/cli/cli.hpp"
#include "src/db/backup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace fiskora::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Opens a file read-only and answers one query's first column, row by row.
std::vector<std::string> query_file(const fs::path& path, const std::string& sql) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    db::Connection conn(raw);
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        return {"ERR: " + conn.message()};
    }
    int rc = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        rows.emplace_back(text != nullptr ? text : "NULL");
    }
    if (rc != SQLITE_DONE) {
        rows.push_back("ERR: " + conn.message());
    }
    sqlite3_finalize(stmt);
    return rows;
}

class Backup : public StoreTest {
protected:
    TempDir out_; // backups go outside the data folder
    std::string create(const json& data) {
        return ok("create_entity", {{"input", {{"entity_type", "t"}, {"data", data}}}})["id"];
    }
    std::vector<std::string> active_ids() {
        auto ids = ids_of(ok("get_entities", {{"query", json::object()}}));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(Backup, CopyIsAnOrdinarySqliteFileWithEveryRow) {
    const auto a = create({{"n", 1}});
    const auto b = create({{"n", 2}});
    const auto target = out_.path() / "copy.db";
    EXPECT_EQ(ok("backup_store", {{"path", target.string()}}), target.string());

    EXPECT_EQ(query_file(target, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    auto ids = query_file(target, "SELECT id FROM entities ORDER BY id");
    std::vector<std::string> expected{a, b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(query_file(target, "SELECT count(*) FROM entity_history"),
              std::vector<std::string>{"2"});
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // An existing file is replaced whole; no temporary file stays behind.
    create({{"n", 3}});
    ok("backup_store", {{"path", target.string()}});
    EXPECT_EQ(query_file(target, "SELECT count(*) FROM entities"), std::vector<std::string>{"3"});
    for (const auto& entry : fs::directory_iterator(out_.path())) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

TEST_F(Backup, BadTargetsAreRefusedWithTheirCause) {
    std::ofstream(out_.path() / "plain") << "x";
    const auto store_before = read_file(db_path());
    struct Case {
        fs::path path;
        std::string error;
    };
    // What is wrong, then what to do.
    const std::string elsewhere =
        "; choose another folder, or free some disk space, then try again";
    const std::vector<Case> cases = {
        {"", "The backup path is empty; choose a folder and type a name for the backup"},
        {out_.path() / "missing" / "b.db",
         "Cannot write the backup to " + (out_.path() / "missing" / "b.db").string() +
             ": cannot write in " + (out_.path() / "missing").string() +
             ": No such file or directory" + elsewhere},
        {out_.path() / "plain" / "b.db",
         "Cannot write the backup to " + (out_.path() / "plain" / "b.db").string() +
             ": cannot write in " + (out_.path() / "plain").string() + ": Not a directory" +
             elsewhere},
        {dir_.path(), "Cannot write the backup to " + dir_.path().string() +
                          ": it is a folder; type a name for the backup file in it"},
        {db_path(), "Cannot write the backup to " + db_path().string() +
                        ": it is the store itself; choose another name or folder"},
        {dir_.path() / "fsk.lock",
         "Cannot write the backup to " + (dir_.path() / "fsk.lock").string() +
             ": it is inside the program's data folder; choose another folder"},
        {dir_.path() / "backups" / "fsk-2026-12-16.db",
         "Cannot write the backup to " + (dir_.path() / "backups" / "fsk-2026-12-16.db").string() +
             ": it is inside the program's data folder; choose another folder"},
        {dir_.path() / "." / "x.db",
         "Cannot write the backup to " + (dir_.path() / "." / "x.db").string() +
             ": it is inside the program's data folder; choose another folder"},
        // A folder nobody may create files in, even root (a read-only file system).
        {"/proc/fiskora-backup.db",
         "Cannot write the backup to /proc/fiskora-backup.db: cannot write in /proc: "
         "No such file or directory" +
             elsewhere},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call("backup_store", {{"path", c.path.string()}}), "ERR: " + c.error) << c.path;
    }
    EXPECT_EQ(read_file(db_path()), store_before);
    EXPECT_FALSE(fs::exists(out_.path() / "missing"));
}

TEST_F(Backup, UnwritableFolderIsRefused) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder (the /proc case covers it)";
    }
    const auto folder = out_.path() / "locked";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(call("backup_store", {{"path", (folder / "b.db").string()}}),
              "ERR: Cannot write the backup to " + (folder / "b.db").string() +
                  ": cannot write in " + folder.string() +
                  ": Permission denied; choose another folder, or free some disk space, then "
                  "try again");
}

// Writers keep going (this program's commands, and a second connection as
// fiskora-cli would be) while backups are taken: every write acknowledged
// before a backup started is in it, and each copy passes its integrity check.
TEST_F(Backup, BackupDuringWritesHoldsEveryAcknowledgedWrite) {
    auto second = db::open_store(dir_.path(), db::origin_cli);
    ASSERT_TRUE(second.ok());
    DbState other(std::move(second).value());

    std::atomic<bool> stop{false};
    std::mutex acknowledged_mutex;
    std::vector<std::string> acknowledged;
    auto writer = [&](DbState& state) {
        for (int i = 0; !stop; ++i) {
            const auto reply = commands::dispatch(
                state, "create_entity",
                {{"input",
                  {{"entity_type", "w"}, {"data", {{"i", i}, {"pad", std::string(2000, 'x')}}}}}});
            if (reply.ok) {
                std::lock_guard lock(acknowledged_mutex);
                acknowledged.push_back(json::parse(reply.body)["id"]);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    std::thread mine(writer, std::ref(state()));
    std::thread theirs(writer, std::ref(other));

    for (int round = 0; round < 6; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::vector<std::string> before;
        {
            std::lock_guard lock(acknowledged_mutex);
            before = acknowledged;
        }
        const auto target = out_.path() / ("during-" + std::to_string(round) + ".db");
        const auto reply = commands::dispatch(state(), "backup_store", {{"path", target.string()}});
        ASSERT_TRUE(reply.ok) << reply.body;
        EXPECT_EQ(query_file(target, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        auto held = query_file(target, "SELECT id FROM entities WHERE entity_type = 'w'");
        std::sort(held.begin(), held.end());
        for (const auto& id : before) {
            EXPECT_TRUE(std::binary_search(held.begin(), held.end(), id)) << "round " << round;
        }
    }
    stop = true;
    mine.join();
    theirs.join();
    EXPECT_GT(acknowledged.size(), 6u);
}

TEST_F(Backup, RestoreRefusesBadFilesAndLeavesTheStoreAlone) {
    create({{"keep", true}});
    const auto good = out_.path() / "good.db";
    ok("backup_store", {{"path", good.string()}});
    const auto content = read_file(good);

    const auto truncated = dir_.path() / "truncated.db";
    std::ofstream(truncated, std::ios::binary) << content.substr(0, content.size() / 2);
    const auto text = dir_.path() / "notes.txt";
    std::ofstream(text) << "Catatan rapat: bukan basis data.\n";
    const auto empty = dir_.path() / "empty.db";
    std::ofstream{empty};
    auto make_db = [&](const fs::path& path, const char* sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        db::Connection conn(raw);
        ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    };
    const auto no_entities = dir_.path() / "other.db";
    make_db(no_entities, "CREATE TABLE contacts (name TEXT)");
    const auto few_columns = dir_.path() / "few.db";
    make_db(few_columns, "CREATE TABLE entities (id TEXT, entity_type TEXT, data_json TEXT)");

    struct Case {
        fs::path path;
        std::string error;
    };
    // Each refusal says what to do; SQLite's own words go to the log.
    const std::string choose = "; choose a backup file written by Fiskora, for example one from "
                               "its backups folder";
    const std::string choose_older = "; choose another backup written by Fiskora, for example an "
                                     "older one from its backups folder";
    auto refused = [](const fs::path& path, const std::string& why) {
        return "Cannot restore from " + path.string() + ": " + why;
    };
    const std::vector<Case> cases = {
        {"", "The restore path is empty" + choose},
        {dir_.path() / "absent.db",
         refused(dir_.path() / "absent.db", "the file does not exist" + choose)},
        {dir_.path(), refused(dir_.path(), "it is a folder" + choose)},
        {"/dev/null", refused("/dev/null", "it is not a file" + choose)},
        {empty, refused(empty, "the file is empty" + choose)},
        {text, refused(text, "it is not an SQLite database" + choose)},
        {truncated,
         refused(truncated, "it is damaged (its integrity check failed)" + choose_older)},
        {no_entities, refused(no_entities, "it has no entities table" + choose)},
        {few_columns, refused(few_columns, "its entities table lacks the columns "
                                           "entity_status, parent_id, metadata_json, "
                                           "created_at, updated_at" +
                                               choose)},
    };
    const auto store_before = read_file(db_path());
    const auto ids_before = active_ids();
    LogCapture log;
    for (const auto& c : cases) {
        for (const bool check_only : {false, true}) {
            EXPECT_EQ(call("restore_store", {{"path", c.path.string()}, {"checkOnly", check_only}}),
                      "ERR: " + c.error)
                << c.path;
        }
    }
    const auto logged = log.lines();
    for (const auto* detail : {"(file is not a database)", "(database disk image is malformed)"}) {
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.starts_with("fiskora_core::db|Restore from ") &&
                   line.find(detail) != std::string::npos;
        })) << detail;
    }
    EXPECT_EQ(read_file(db_path()), store_before);
    EXPECT_EQ(active_ids(), ids_before);
    EXPECT_EQ(ok("list_backups", json::object()), json::array());

    // A copy that cannot be made beside the store is no fault of the file:
    // the reply keeps the cause the consultant can act on.
    const auto staged = db::copy_store_file(good, "/proc/fsk.db");
    ASSERT_FALSE(staged.ok());
    EXPECT_EQ(staged.error(),
              "Cannot restore: the copy of the backup cannot be made beside the store "
              "/proc/fsk.db (cannot write in /proc: No such file or directory); your data is "
              "unchanged. Free some disk space or check the data folder's permissions, then try "
              "again");
}

TEST_F(Backup, RestoreSavesTheOldStoreFirstAndServesTheNewContentAtOnce) {
    const auto kept = create({{"v", "in backup"}});
    const auto file = out_.path() / "saved.db";
    ok("backup_store", {{"path", file.string()}});
    const auto later = create({{"v", "after backup"}});

    const json described = ok("restore_store", {{"path", file.string()}, {"checkOnly", true}});
    EXPECT_EQ(described["path"], file.string());
    EXPECT_EQ(described["size"], fs::file_size(file));
    EXPECT_EQ(active_ids().size(), 2u); // a check changes nothing

    const json restored = ok("restore_store", {{"path", file.string()}});
    EXPECT_EQ(restored["path"], file.string());
    EXPECT_EQ(active_ids(), std::vector<std::string>{kept});

    const fs::path previous = restored["previous"].get<std::string>();
    EXPECT_EQ(previous.parent_path(), dir_.path() / "backups");
    auto old_ids = query_file(previous, "SELECT id FROM entities ORDER BY id");
    std::vector<std::string> both{kept, later};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(old_ids, both);
    const json listed = ok("list_backups", json::object());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["path"], previous.string());
    EXPECT_EQ(listed[0]["kind"], "before_restore");

    // The reopened connection writes, and keeps recording history.
    const auto fresh = create({{"v", "after restore"}});
    EXPECT_EQ(ok("get_entity_history", {{"id", fresh}}).size(), 1u);
    EXPECT_EQ(query_file(db_path(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Files that pass for a store by their column names but would break it, or
// carry something of their own into it.
TEST_F(Backup, RestoreTakesOnlyCheckedRowsOfHostileFiles) {
    const auto kept = create({{"v", 1}});
    ok("update_entity", {{"id", kept}, {"input", {{"data", {{"v", 2}}}}}});
    const auto good = out_.path() / "good.db";
    ok("backup_store", {{"path", good.string()}});

    auto derive = [&](const std::string& name, const std::string& sql) {
        const auto path = dir_.path() / name;
        fs::copy_file(good, path);
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        db::Connection conn(raw);
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << name << ": " << conn.message();
        return path;
    };
    const std::string columns = "id TEXT, entity_type TEXT, entity_status TEXT, parent_id TEXT, "
                                "data_json TEXT, metadata_json TEXT, created_at TEXT, "
                                "updated_at TEXT";
    const std::string row = "'x', 't', 'active', NULL, '{}', NULL, '2026-12-16 10:00:00', "
                            "'2026-12-16 10:00:00'";
    const auto view = derive("view.db", "ALTER TABLE entities RENAME TO real_entities; CREATE VIEW "
                                        "entities AS SELECT * FROM real_entities");
    const auto history = derive("history.db", "DROP TABLE entity_history; CREATE TABLE "
                                              "entity_history (id INTEGER PRIMARY KEY, note TEXT)");
    const auto integer_key =
        derive("integer.db", "DROP TABLE entities; CREATE TABLE entities (id INTEGER PRIMARY KEY, "
                             "entity_type TEXT, entity_status TEXT, parent_id TEXT, data_json "
                             "TEXT, metadata_json TEXT, created_at TEXT, updated_at TEXT); "
                             "INSERT INTO entities VALUES (1, 't', 'active', NULL, '{}', NULL, "
                             "'2026-12-16 10:00:00', '2026-12-16 10:00:00')");
    const auto not_object = derive("array.db", "UPDATE entities SET data_json = '[1,2]'");
    const auto bad_stamp = derive("stamp.db", "UPDATE entities SET updated_at = 'kemarin'");
    const auto twice =
        derive("twice.db", "DROP TABLE entities; CREATE TABLE entities (" + columns +
                               "); INSERT INTO entities VALUES (" + row + "), (" + row + ")");
    const auto bad_kind =
        derive("kind.db", "UPDATE entity_history SET change_kind = 'zap' WHERE change_kind = "
                          "'update'");
    const auto link = dir_.path() / "link.db";
    fs::create_symlink(good, link);
    const auto text = dir_.path() / "notes.txt";
    std::ofstream(text) << "Catatan rapat: bukan basis data.\n";

    // What is wrong, then what to do about it.
    auto refused = [](const fs::path& path, const std::string& why) {
        return "ERR: Cannot restore from " + path.string() + ": " + why +
               "; choose a backup file written by Fiskora, for example one from its backups "
               "folder";
    };
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {view, refused(view, "its entities is a view, not a table of a Fiskora store")},
        {history, refused(history, "its entity_history table lacks the columns entity_id, "
                                   "changed_at, change_kind, before_json, after_json, "
                                   "changed_by, origin")},
        {integer_key, refused(integer_key, "row 1 of its entities has an id that is not text")},
        {not_object, refused(not_object, "row 1 of its entities has a document that is not a "
                                         "JSON object of at most 8 MiB")},
        {bad_stamp, refused(bad_stamp, "row 1 of its entities has a time stamp that cannot be "
                                       "read")},
        {twice, refused(twice, "row 2 of its entities repeats the id of an earlier row")},
        {bad_kind, refused(bad_kind, "row 2 of its entity_history has an unknown change_kind")},
        {link, "ERR: Cannot restore from " + link.string() +
                   ": it is a link; choose the backup file itself"},
        {text, refused(text, "it is not an SQLite database")},
        {dir_.path(), refused(dir_.path(), "it is a folder")},
    };
    const auto before = rows();
    const auto store_bytes = read_file(db_path());
    for (const auto& [path, error] : cases) {
        EXPECT_EQ(call("restore_store", {{"path", path.string()}}), error) << path;
        EXPECT_EQ(rows(), before) << path;
        EXPECT_EQ(read_file(db_path()), store_bytes) << path;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            EXPECT_EQ(entry.path().filename().string().find("fiskora-"), std::string::npos)
                << path << " left " << entry.path();
        }
    }
    EXPECT_EQ(ok("list_backups", json::object()), json::array());

    // Triggers of the file stay behind: a figure zeroed on every update, the
    // history wiped on every write.
    const auto triggers =
        derive("triggers.db",
               "CREATE TRIGGER zero AFTER UPDATE ON entities BEGIN UPDATE entities SET data_json = "
               "'{\"v\":0}' WHERE id = NEW.id; END; CREATE TRIGGER wipe AFTER INSERT ON "
               "entity_history BEGIN DELETE FROM entity_history; END; CREATE VIEW extra AS SELECT "
               "1; INSERT INTO app_settings (id, key, value) VALUES ('history_limit', "
               "'history_limit', '10')");
    ok("restore_store", {{"path", triggers.string()}});
    EXPECT_EQ(rows(), before); // the same rows as the program's own backup
    ok("update_entity", {{"id", kept}, {"input", {{"data", {{"v", 3}}}}}});
    EXPECT_EQ(ok("get_entity_by_id", {{"id", kept}})["data_json"], R"({"v":3})");
    EXPECT_EQ(ok("get_entity_history", {{"id", kept}}).size(), 3u);
    EXPECT_EQ(query_file(db_path(), "SELECT name FROM sqlite_master WHERE type IN ('trigger', "
                                    "'view')"),
              std::vector<std::string>{});
    EXPECT_EQ(ok("get_history_limit", json::object()), 200);
}

TEST_F(Backup, CommandLineRestoreIsRefusedWhileTheProgramHoldsTheStore) {
    create({{"v", "now"}});
    const auto file = out_.path() / "saved.db";
    ok("backup_store", {{"path", file.string()}});
    create({{"v", "later"}});
    const std::string args = json{{"path", file.string()}}.dump();
    std::ostringstream out, err;

    auto held = db::try_lock_store_folder(dir_.path()); // as the running program holds it
    ASSERT_TRUE(held.ok()) << held.error();
    ASSERT_GE(held.value(), 0);
    const auto before = rows();
    EXPECT_EQ(cli::run({"--db", dir_.path().string(), "restore_store", args}, out, err), 1);
    EXPECT_EQ(err.str(), "Cannot restore: Fiskora is running on " + dir_.path().string() +
                             ". Restore from its Data page, or close it and run this command "
                             "again\n");
    EXPECT_EQ(rows(), before);
    // A check changes nothing and may run beside the program.
    EXPECT_EQ(cli::run({"--db", dir_.path().string(), "restore_store",
                        json{{"path", file.string()}, {"checkOnly", true}}.dump()},
                       out, err),
              0);
    ::close(held.value());

    err.str("");
    EXPECT_EQ(cli::run({"--db", dir_.path().string(), "restore_store", args}, out, err), 0)
        << err.str();
    const auto again = db::try_lock_store_folder(dir_.path()); // released again
    ASSERT_TRUE(again.ok());
    EXPECT_GE(again.value(), 0);
    ::close(again.value());
}

TEST(BackupFiles, DailyBackupOncePerDayAndRetention) {
    TempDir dir;
    auto conn = db::open_store(dir.path());
    ASSERT_TRUE(conn.ok());
    auto first = db::daily_backup(conn.value(), dir.path(), "2026-12-16");
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first.value(), dir.path() / "backups" / "fsk-2026-12-16.db");
    auto again = db::daily_backup(conn.value(), dir.path(), "2026-12-16");
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.value().has_value());
    EXPECT_EQ(fs::status(dir.path() / "backups").permissions() & fs::perms::all,
              fs::perms::owner_all);

    // Sixty days of daily files and six taken before restores.
    const auto backups = dir.path() / "backups";
    for (int day = 1; day <= 60; ++day) {
        std::tm tm{};
        tm.tm_year = 2026 - 1900;
        tm.tm_mon = 9;
        tm.tm_mday = day; // from 1 October 2026 on; mktime normalises
        tm.tm_hour = 12;
        std::mktime(&tm);
        char name[32];
        std::strftime(name, sizeof name, "fsk-%Y-%m-%d.db", &tm);
        std::ofstream(backups / name) << "x";
    }
    // Copies taken before restores go by age: the four written now stay
    // however many there are, of the two older than 30 days only the newest.
    for (int i = 1; i <= 6; ++i) {
        const auto file =
            backups / ("fsk-2026-12-0" + std::to_string(i) + "T10-00-00-before-restore.db");
        std::ofstream(file) << "x";
        if (i <= 2) {
            fs::last_write_time(file,
                                fs::file_time_type::clock::now() - std::chrono::hours(24 * 31));
        }
    }
    for (int i = 0; i < 5; ++i) {
        std::ofstream(backups /
                      ("fsk-2026-11-0" + std::to_string(i + 1) + "T10-00-00-before-restore.db"))
            << "x";
    }
    std::ofstream(backups / "notes.txt") << "not ours";
    db::prune_backups(backups);

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(backups)) {
        left.push_back(entry.path().filename());
    }
    std::sort(left.rbegin(), left.rend());
    // Dailies: 16 Dec and 24 to 29 Nov (the 7 newest); weeklies: the newest of
    // each of the ISO weeks 48, 47, 46 and 45 among the older ones.
    EXPECT_EQ(left, (std::vector<std::string>{"notes.txt",
                                              "fsk-2026-12-16.db",
                                              "fsk-2026-12-06T10-00-00-before-restore.db",
                                              "fsk-2026-12-05T10-00-00-before-restore.db",
                                              "fsk-2026-12-04T10-00-00-before-restore.db",
                                              "fsk-2026-12-03T10-00-00-before-restore.db",
                                              "fsk-2026-11-29.db",
                                              "fsk-2026-11-28.db",
                                              "fsk-2026-11-27.db",
                                              "fsk-2026-11-26.db",
                                              "fsk-2026-11-25.db",
                                              "fsk-2026-11-24.db",
                                              "fsk-2026-11-23.db",
                                              "fsk-2026-11-22.db",
                                              "fsk-2026-11-15.db",
                                              "fsk-2026-11-08.db",
                                              "fsk-2026-11-05T10-00-00-before-restore.db",
                                              "fsk-2026-11-04T10-00-00-before-restore.db",
                                              "fsk-2026-11-03T10-00-00-before-restore.db",
                                              "fsk-2026-11-02T10-00-00-before-restore.db",
                                              "fsk-2026-11-01T10-00-00-before-restore.db"}));

    // Only old copies go, and never the newest one.
    for (const auto& entry : fs::directory_iterator(backups)) {
        fs::last_write_time(entry.path(),
                            fs::file_time_type::clock::now() - std::chrono::hours(24 * 40));
    }
    db::prune_backups(backups);
    EXPECT_TRUE(fs::exists(backups / "fsk-2026-12-06T10-00-00-before-restore.db"));
    EXPECT_FALSE(fs::exists(backups / "fsk-2026-12-05T10-00-00-before-restore.db"));
}

TEST(BackupFiles, ListIsNewestFirstWithTimeAndSize) {
    TempDir dir;
    const auto backups = dir.path() / "backups";
    fs::create_directories(backups);
    std::ofstream(backups / "fsk-2026-12-14.db") << "12345";
    std::ofstream(backups / "fsk-2026-12-15.db") << "1";
    std::ofstream(backups / "fsk-2026-12-15T09-00-00-before-restore.db") << "12";
    std::ofstream(backups / "other.db") << "1";
    auto at = [&](const char* name, std::time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (backups / name).c_str(), times, 0), 0);
    };
    at("fsk-2026-12-14.db", 1797206400);                         // 2026-12-14T00:00:00Z
    at("fsk-2026-12-15.db", 1797292800);                         // 2026-12-15T00:00:00Z
    at("fsk-2026-12-15T09-00-00-before-restore.db", 1797325200); // 09:00
    const auto list = db::list_backups(dir.path());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].path.filename(), "fsk-2026-12-15T09-00-00-before-restore.db");
    EXPECT_EQ(list[0].time, "2026-12-15T09:00:00+00:00");
    EXPECT_EQ(list[0].kind, "before_restore");
    EXPECT_EQ(list[1].path.filename(), "fsk-2026-12-15.db");
    EXPECT_EQ(list[2].time, "2026-12-14T00:00:00+00:00");
    EXPECT_EQ(list[2].size, 5u);
    EXPECT_EQ(list[2].kind, "daily");
    EXPECT_TRUE(db::list_backups(dir.path() / "nowhere").empty());
}

TEST(BackupFiles, QuickCheckTellsDamagedFromUnreadable) {
    TempDir dir;
    {
        auto conn = db::open_store(dir.path());
        ASSERT_TRUE(conn.ok());
        DbState state(std::move(conn).value());
        for (int i = 0; i < 40; ++i) {
            commands::dispatch(
                state, "create_entity",
                {{"input", {{"entity_type", "t"}, {"data", std::string(2500, 'a')}}}});
        }
    }
    const auto store = dir.path() / "fsk.db";
    EXPECT_EQ(db::quick_check_store(store).health, db::StoreHealth::ok);
    EXPECT_EQ(db::quick_check_store(dir.path() / "none.db").health, db::StoreHealth::ok);

    // Scribble over the middle of the file: pages of the table are damaged.
    auto content = read_file(store);
    for (std::size_t i = content.size() / 2; i < content.size() / 2 + 8192; ++i) {
        content[i] = static_cast<char>(0x5a);
    }
    std::ofstream(store, std::ios::binary | std::ios::trunc) << content;
    const auto bytes = read_file(store);
    const auto damaged = db::quick_check_store(store);
    EXPECT_EQ(damaged.health, db::StoreHealth::damaged) << damaged.message;
    EXPECT_FALSE(damaged.message.empty());
    EXPECT_EQ(read_file(store), bytes); // read-only: nothing written

    std::ofstream(store, std::ios::trunc) << "plain text, not a database at all\n";
    EXPECT_EQ(db::quick_check_store(store).health, db::StoreHealth::unreadable);
}

// A crash in the middle of a write leaves a journal: the start-up check sees
// the store as it is once SQLite has rolled it back, not as unreadable.
TEST(BackupFiles, HotJournalIsRolledBackBeforeTheCheck) {
    TempDir dir;
    const auto live = dir.path() / "live";
    const auto crashed = dir.path() / "crashed";
    fs::create_directories(crashed);
    {
        auto conn = db::open_store(live);
        ASSERT_TRUE(conn.ok());
        ASSERT_EQ(sqlite3_exec(conn.value().get(),
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 300) INSERT INTO entities (id, entity_type, data_json) "
                               "SELECT 'e' || i, 't', '{\"x\":\"' || printf('%.*c', 2000, 'x') "
                               "|| '\"}' FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((live / "fsk.db").c_str(), &raw), SQLITE_OK);
    db::Connection writer(raw);
    // A tiny cache spills the half-done write into the file itself.
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA cache_size = 1; BEGIN; UPDATE entities SET data_json = "
                           "'{\"zapped\":1}'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The files as a power cut mid-write leaves them.
    fs::copy_file(live / "fsk.db", crashed / "fsk.db");
    fs::copy_file(live / "fsk.db-journal", crashed / "fsk.db-journal");
    ASSERT_EQ(sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto check = db::quick_check_store(crashed / "fsk.db");
    EXPECT_EQ(check.health, db::StoreHealth::ok) << check.message;
    EXPECT_EQ(query_file(crashed / "fsk.db",
                         "SELECT count(*) FROM entities WHERE data_json LIKE '%zapped%'"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(query_file(crashed / "fsk.db", "SELECT count(*) FROM entities"),
              std::vector<std::string>{"300"});

    // The start goes on as the program's does: the store opens and the
    // day's backup is written whole, with no "database or disk is full".
    EXPECT_FALSE(fs::exists(crashed / "fsk.db-journal") &&
                 fs::file_size(crashed / "fsk.db-journal") > 0);
    auto opened = db::open_store(crashed);
    ASSERT_TRUE(opened.ok()) << opened.error();
    auto daily = db::daily_backup(opened.value(), crashed, "2026-12-16");
    ASSERT_TRUE(daily.ok()) << daily.error();
    ASSERT_TRUE(daily.value().has_value());
    const auto copy = *daily.value();
    EXPECT_EQ(query_file(copy, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(query_file(copy, "SELECT count(*) FROM entities WHERE data_json NOT LIKE '%zapped%'"),
              std::vector<std::string>{"300"});
}

// A backup killed while it wrote into a folder of the user's choice leaves
// its staged copy there; the next start finds the folder in `staging-folders`
// and removes what is an hour old, never a copy that may still be written.
TEST(BackupFiles, StaleStagingInABackupsTargetFolderIsRemovedAtTheNextStart) {
    TempDir dir;
    const auto store_dir = dir.path() / "data";
    const auto target_dir = dir.path() / "Dokumen";
    const auto gone_dir = dir.path() / "usb";
    fs::create_directories(target_dir);
    fs::create_directories(gone_dir);
    {
        auto conn = db::open_store(store_dir);
        ASSERT_TRUE(conn.ok()) << conn.error();
        for (const auto& folder : {target_dir, gone_dir}) {
            const auto done = db::backup_into(conn.value(), folder / "cadangan.db");
            ASSERT_TRUE(done.ok()) << done.error();
        }
    }
    fs::remove_all(gone_dir); // a stick since pulled out

    const auto two_hours_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
    auto put = [&](const std::string& name, bool old) {
        std::ofstream(target_dir / name) << "half a copy";
        if (old) {
            fs::last_write_time(target_dir / name, two_hours_ago);
        }
    };
    // Named as a copy is staged: "." + the target's name + ".fiskora-" + six characters.
    put(".cadangan.db.fiskora-a1B2c3", true);
    put(".cadangan.db.fiskora-a1B2c3-journal", true);
    put(".cadangan.db.fiskora-Z9y8X7", false); // still being written by a running backup
    put("catatan.fiskora-a1B2c3", true);       // the user's own files stay
    put(".laporan.xlsx.q1W2e3", true);
    db::remove_stale_temporaries(store_dir, true);

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(target_dir)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".cadangan.db.fiskora-Z9y8X7", ".laporan.xlsx.q1W2e3",
                                              "cadangan.db", "catatan.fiskora-a1B2c3"}));
    // A folder that is gone is forgotten; the one that is there stays listed.
    EXPECT_EQ(read_file(store_dir / "staging-folders"), target_dir.string() + "\n");
}

} // namespace
} // namespace fiskora::testing

namespace fiskora::testing {
namespace {

// The state a store file holds: the marker document of the one copy it came
// from ("a" or "b"), after its integrity check passed.
std::string store_state(const fs::path& store) {
    const auto integrity = query_file(store, "PRAGMA integrity_check");
    if (integrity != std::vector<std::string>{"ok"}) {
        return "damaged: " + (integrity.empty() ? std::string() : integrity[0]);
    }
    const auto rows = query_file(store, "SELECT data_json FROM entities WHERE id = 'marker'");
    const auto count = query_file(store, "SELECT count(*) FROM entities");
    return (rows.empty() ? std::string("no marker") : rows[0]) + " / " +
           (count.empty() ? std::string() : count[0]);
}

// Runs fiskora-cli on the store and kills it with SIGKILL after `delay`
// (unless it ends first). True when it finished and succeeded.
bool run_cli_killed_after(const fs::path& folder, const std::string& command, const json& args,
                          std::chrono::microseconds delay) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string db = folder.string();
        const std::string text = args.dump();
        ::execl(FISKORA_CLI_PATH, "fiskora-cli", "--db", db.c_str(), command.c_str(), text.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + delay;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(BackupCrash, KilledDuringBackupOrRestoreLeavesAWholeStore) {
    TempDir dir;
    auto fill = [](const fs::path& folder, const std::string& marker) {
        auto conn = db::open_store(folder);
        ASSERT_TRUE(conn.ok());
        const std::string sql =
            "BEGIN; INSERT INTO entities (id, entity_type, data_json) VALUES ('marker', 'm', "
            "'{\"m\":\"" +
            marker +
            "\"}'); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
            "3000) INSERT INTO entities (id, entity_type, data_json) SELECT '" +
            marker +
            "-' || i, 't', '{\"x\":\"' || printf('%.*c', 800, 'x') || '\"}' FROM n; COMMIT;";
        ASSERT_EQ(sqlite3_exec(conn.value().get(), sql.c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << conn.value().message();
    };
    fill(dir.path() / "a", "a");
    fill(dir.path() / "b", "b");
    const auto store_dir = dir.path() / "store";
    fs::create_directories(store_dir);
    fs::copy_file(dir.path() / "a" / "fsk.db", store_dir / "fsk.db");
    const std::map<std::string, std::string> states = {
        {"a", store_state(dir.path() / "a" / "fsk.db")},
        {"b", store_state(dir.path() / "b" / "fsk.db")}};

    // How long one restore takes here, so the kills land anywhere inside one.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(run_cli_killed_after(store_dir, "restore_store",
                                     {{"path", (dir.path() / "a" / "fsk.db").string()}},
                                     std::chrono::seconds(60)));
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);

    std::mt19937 random(20261216);
    std::string current = "a";
    int finished = 0;
    int killed = 0;
    // 45 runs: 30 restores and 15 backups, each killed at a random moment.
    for (int run = 0; run < 45; ++run) {
        const auto delay = std::chrono::microseconds(random() % (span.count() * 5 / 4 + 1));
        const auto store = store_dir / "fsk.db";
        if (run % 3 == 2) {
            const auto copy = dir.path() / "copy.db";
            fs::remove(copy);
            const bool done =
                run_cli_killed_after(store_dir, "backup_store", {{"path", copy.string()}}, delay);
            (done ? finished : killed)++;
            EXPECT_EQ(store_state(store), states.at(current)) << "run " << run;
            if (fs::exists(copy)) {
                EXPECT_EQ(store_state(copy), states.at(current)) << "run " << run;
            }
        } else {
            const std::string target = current == "a" ? "b" : "a";
            const bool done =
                run_cli_killed_after(store_dir, "restore_store",
                                     {{"path", (dir.path() / target / "fsk.db").string()}}, delay);
            (done ? finished : killed)++;
            const auto now = store_state(store);
            if (done) {
                EXPECT_EQ(now, states.at(target)) << "run " << run;
            } else {
                EXPECT_TRUE(now == states.at(target) || now == states.at(current))
                    << "run " << run << ": " << now;
            }
            current = now == states.at(target) ? target : current;
        }
        // The next start: the program holds the folder's lock, clears what a
        // killed copy staged, and the store opens, whole.
        const auto lock = db::try_lock_store_folder(store_dir);
        ASSERT_TRUE(lock.ok() && lock.value() >= 0);
        db::remove_stale_temporaries(store_dir, true);
        ::close(lock.value());
        auto reopened = db::open_store(store_dir);
        ASSERT_TRUE(reopened.ok()) << reopened.error();
        EXPECT_EQ(query_file(store, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        for (const auto& place : {store_dir, store_dir / "backups"}) {
            for (const auto& entry : fs::directory_iterator(place)) {
                const auto name = entry.path().filename().string();
                EXPECT_TRUE(name == "fsk.db" || name == "fsk.lock" || name == "backups" ||
                            name == "staging-folders" || name.starts_with("fsk-"))
                    << "run " << run << " left " << entry.path();
            }
        }
    }
    for (const auto& file : db::list_backups(store_dir)) {
        const auto state = store_state(file.path);
        EXPECT_TRUE(state == states.at("a") || state == states.at("b")) << file.path;
    }
    EXPECT_GT(killed, 0);
    std::cout << "runs finished: " << finished << ", killed: " << killed << '\n';
}

} // namespace
} // namespace fiskora::testing
