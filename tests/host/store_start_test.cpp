#include "src/app/auto_backup.hpp"
#include "src/app/setup.hpp"
#include "src/app/store_guard.hpp"
#include "src/app/store_instance.hpp"

#include "src/config.hpp"
#include "src/db/backup.hpp"
#include "src/db/store.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace fiskora::app {
namespace {

namespace fs = std::filesystem;

using fiskora::testing::TempDir;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The first claim of a folder, counting the requests to show its window.
std::unique_ptr<StoreInstance> claim_first(const fs::path& folder, std::atomic<int>& shown) {
    auto claimed = StoreInstance::claim(folder);
    EXPECT_TRUE(claimed.ok()) << claimed.error();
    if (!claimed || claimed.value() == nullptr) {
        return nullptr;
    }
    claimed.value()->on_show([&shown] { ++shown; });
    return std::move(claimed).value();
}

TEST(StoreInstance, SecondClaimOnTheSameFolderAsksTheFirstToShow) {
    TempDir dir;
    std::atomic<int> shown{0};
    auto first_instance = claim_first(dir.path(), shown);
    ASSERT_NE(first_instance, nullptr);

    auto second = StoreInstance::claim(dir.path());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), nullptr);
    ASSERT_TRUE(StoreInstance::ask_first_to_show(dir.path(), std::chrono::seconds(5)).ok());
    ASSERT_TRUE(StoreInstance::ask_first_to_show(dir.path(), std::chrono::seconds(5)).ok());
    EXPECT_EQ(shown.load(), 2);

    // Another folder is another store.
    TempDir other;
    auto elsewhere = StoreInstance::claim(other.path());
    ASSERT_TRUE(elsewhere.ok());
    EXPECT_NE(elsewhere.value(), nullptr);

    // Once the first ends, the next start is the first again; the old socket is replaced.
    first_instance.reset();
    auto again = StoreInstance::claim(dir.path());
    ASSERT_TRUE(again.ok());
    EXPECT_NE(again.value(), nullptr);
}

TEST(StoreInstance, SilentClientsDoNotHoldUpTheNextStart) {
    TempDir dir;
    std::atomic<int> shown{0};
    const auto first = claim_first(dir.path(), shown);
    ASSERT_NE(first, nullptr);

    // Twelve connections that never say a word, then a real second start.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir.path() / "fsk.sock").string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    std::vector<int> silent;
    for (int i = 0; i < 12; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        silent.push_back(fd);
    }
    // Served beside them: one at a time, each silent one's wait (2 s) would
    // add up past the second start's patience.
    EXPECT_TRUE(StoreInstance::ask_first_to_show(dir.path(), std::chrono::seconds(10)).ok());
    EXPECT_EQ(shown.load(), 1);
    for (const int fd : silent) {
        ::close(fd);
    }
}

TEST(StoreInstance, LongFolderPathsStillWorkAndNobodyListeningIsAnError) {
    TempDir dir;
    const auto deep = dir.path() / std::string(60, 'a') / std::string(60, 'b');
    auto first = StoreInstance::claim(deep);
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_NE(first.value(), nullptr);
    EXPECT_TRUE(StoreInstance::ask_first_to_show(deep, std::chrono::seconds(5)).ok());
    EXPECT_FALSE(StoreInstance::ask_first_to_show(dir.path(), std::chrono::milliseconds(100)).ok());
}

TEST(AutoBackup, OncePerDayAfterWritesAndAFailureReportedOnce) {
    TempDir dir;
    auto conn = db::open_store(dir.path());
    ASSERT_TRUE(conn.ok());
    DbState state(std::move(conn).value());
    std::string day = "2026-12-16";
    std::vector<std::string> failures;
    AutoBackup backups([&](const std::string& m) { failures.push_back(m); }, [&] { return day; });

    // What a killed copy left behind goes at start once it is old; a fresh one stays.
    const auto stale = dir.path() / ".fsk.db.AbC123";
    const auto fresh = dir.path() / ".fsk.db.XyZ789";
    std::ofstream(stale) << "half";
    std::ofstream(fresh) << "half";
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2));
    backups.at_start(state);
    EXPECT_TRUE(fs::exists(dir.path() / "backups" / "fsk-2026-12-16.db"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    day = "2026-12-17";
    backups.after_command(state, "get_entities", true);   // a read: no backup
    backups.after_command(state, "save_entities", false); // a failed write: none
    EXPECT_FALSE(fs::exists(dir.path() / "backups" / "fsk-2026-12-17.db"));
    backups.after_command(state, "update_entity", true);
    EXPECT_TRUE(fs::exists(dir.path() / "backups" / "fsk-2026-12-17.db"));

    // A folder that cannot be written: logged, reported once, the program goes on.
    fs::remove_all(dir.path() / "backups");
    std::ofstream(dir.path() / "backups") << "a file where the folder should be";
    for (const char* next : {"2026-12-18", "2026-12-19"}) {
        day = next;
        backups.after_command(state, "create_entity", true);
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Cannot create the backup folder"), std::string::npos)
        << failures[0];
}

class DamagedStore : public ::testing::Test {
protected:
    DamagedStore() {
        {
            auto conn = db::open_store(dir_.path());
            EXPECT_TRUE(conn.ok());
            EXPECT_EQ(sqlite3_exec(conn.value().get(),
                                   "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                   "FROM n WHERE i < 400) INSERT INTO entities (id, entity_type, "
                                   "data_json) SELECT 'e' || i, 't', '{\"x\":\"' || printf('%.*c', "
                                   "900, 'x') || '\"}' FROM n; COMMIT;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            auto made = db::daily_backup(conn.value(), dir_.path(), "2026-12-15");
            EXPECT_TRUE(made.ok());
        }
        auto content = read_file(store());
        for (std::size_t i = content.size() / 2; i < content.size() / 2 + 8192; ++i) {
            content[i] = 'Z';
        }
        std::ofstream(store(), std::ios::binary | std::ios::trunc) << content;
        damaged_ = content;
    }
    fs::path store() const { return dir_.path() / "fsk.db"; }

    TempDir dir_;
    std::string damaged_;
};

TEST_F(DamagedStore, QuittingLeavesEveryByteAsItWas) {
    std::vector<StartupQuestion> asked;
    const auto stop = guard_store_at_start(dir_.path(), [&](const StartupQuestion& q) {
        asked.push_back(q);
        return 1; // "Keluar"
    });
    EXPECT_EQ(stop, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"Pulihkan Cadangan", "Keluar"}));
    EXPECT_NE(asked[0].text.find("rusak"), std::string::npos);
    EXPECT_NE(asked[0].text.find("fsk-2026-12-15.db"), std::string::npos) << asked[0].text;
    EXPECT_EQ(read_file(store()), damaged_);
}

TEST_F(DamagedStore, RestoringPutsTheBackupInPlaceAndKeepsTheDamagedFileAside) {
    const auto stop = guard_store_at_start(dir_.path(), [](const StartupQuestion&) { return 0; });
    EXPECT_EQ(stop, std::nullopt);
    EXPECT_EQ(db::quick_check_store(store()).health, db::StoreHealth::ok);
    EXPECT_TRUE(db::check_store_file(store()).ok());
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        if (entry.path().filename().string().starts_with("fsk.db.rusak-")) {
            EXPECT_EQ(read_file(entry.path()), damaged_);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
}

TEST_F(DamagedStore, WithoutABackupOnlyQuitIsOffered) {
    fs::remove_all(dir_.path() / "backups");
    std::vector<std::string> buttons;
    const auto stop = guard_store_at_start(dir_.path(), [&](const StartupQuestion& q) {
        buttons = q.buttons;
        return 0;
    });
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(buttons, std::vector<std::string>{"Keluar"});
    EXPECT_EQ(read_file(store()), damaged_);
}

TEST(StoreGuard, AHealthyOrNewStoreAsksNothing) {
    TempDir dir;
    auto never = [](const StartupQuestion&) -> int {
        ADD_FAILURE() << "asked";
        return -1;
    };
    EXPECT_EQ(guard_store_at_start(dir.path(), never), std::nullopt);
    ASSERT_TRUE(db::open_store(dir.path()).ok());
    EXPECT_EQ(guard_store_at_start(dir.path(), never), std::nullopt);
}

// An environment variable set for one test, as it was afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

unsigned mode_of(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 01000000;
}

// The web view's cache and data folders are made by the program before the
// web view starts, each folder on the way private, under any umask.
TEST(WebFolders, CacheAndDataFoldersArePrivateWhateverTheUmask) {
    TempDir dir;
    const auto home = dir.path() / "home";
    const auto data = home / ".local" / "share" / std::string(config::identifier);
    const std::string identifier(config::identifier);
    struct Case {
        const char* xdg_cache; // relative: ignored, as an XDG folder must be absolute
        fs::path cache;
        std::vector<fs::path> made; // the folders on the way, new here
    };
    const std::string xdg = (dir.path() / "xdg" / "cache").string();
    const std::vector<Case> cases = {
        {nullptr,
         home / ".cache" / identifier / "webview",
         {home, home / ".cache", home / ".cache" / identifier}},
        {"relative/cache", home / ".cache" / identifier / "webview", {}},
        {xdg.c_str(),
         fs::path(xdg) / identifier / "webview",
         {dir.path() / "xdg", xdg, fs::path(xdg) / identifier}},
    };
    const mode_t old_mask = ::umask(0);
    for (const auto& c : cases) {
        ScopedEnv home_env("HOME", home.c_str());
        ScopedEnv cache_env("XDG_CACHE_HOME", c.xdg_cache);
        const auto folders = make_web_folders(data);
        EXPECT_EQ(folders.cache, c.cache);
        EXPECT_EQ(folders.data, data / "webview");
        for (const auto& folder : c.made) {
            EXPECT_EQ(mode_of(folder), 0700u) << folder;
        }
        for (const auto& folder : {folders.cache, folders.data, data, data.parent_path()}) {
            EXPECT_EQ(mode_of(folder), 0700u) << folder;
        }
    }
    ::umask(old_mask);
}

} // namespace
} // namespace fiskora::app
