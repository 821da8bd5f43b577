// Kills a process in the middle of its saves, again and again, and checks
// after every kill that the file is sound and that each save is either
// entirely there or not at all (see crash_saver.cpp).

#include "support.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

extern char** environ;

namespace fiskora::testing {
namespace {

using nlohmann::json;

struct StoreState {
    std::string integrity;
    std::vector<long> generations; // one per stored month
};

// Read with SQLite alone, as a fresh process would after the crash (a hot
// journal is rolled back by this first reader).
StoreState read_store(const std::filesystem::path& file) {
    StoreState state;
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    db::Connection conn(raw);
    auto text_rows = [&](const char* sql) {
        std::vector<std::string> rows;
        auto stmt = db::Statement::prepare(conn, sql);
        EXPECT_TRUE(stmt.ok()) << stmt.error();
        while (stmt && stmt.value().step().value() == db::Statement::Step::row) {
            rows.emplace_back(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt.value().get(), 0)));
        }
        return rows;
    };
    const auto integrity = text_rows("PRAGMA integrity_check");
    state.integrity = integrity.empty() ? "no answer" : integrity[0];
    // Killed after SQLite made the file but before the schema was committed.
    if (text_rows("SELECT name FROM sqlite_master WHERE name = 'entities'").empty()) {
        return state;
    }
    for (const auto& data : text_rows("SELECT data_json FROM entities WHERE entity_type = "
                                      "'crash_month' ORDER BY created_at, id")) {
        state.generations.push_back(json::parse(data).at("generation").get<long>());
    }
    return state;
}

// Starts the saver with its standard output on a pipe and kills it `delay`
// after its start, or after its first reported save when `after_first_save`.
// Returns the generations it reported as saved.
std::vector<long> run_and_kill(const std::filesystem::path& folder, bool after_first_save,
                               std::chrono::microseconds delay) {
    int out[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string saver = FISKORA_CRASH_SAVER;
    const std::string folder_text = folder.string();
    char* argv[] = {const_cast<char*>(saver.c_str()), const_cast<char*>(folder_text.c_str()),
                    nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, saver.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    std::string text;
    char buffer[4096];
    auto read_some = [&] {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return n > 0;
    };
    if (after_first_save) {
        while (text.find('\n') == std::string::npos && read_some()) {
        }
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saver ended on its own, status " << status;
    while (read_some()) {
    }
    ::close(out[0]);

    std::vector<long> reported;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        reported.push_back(std::stol(text.substr(start, end - start)));
    }
    return reported;
}

TEST(Crash, KilledSavesAreAllOrNothing) {
    TempDir dir;
    const auto file = dir.path() / "fsk.db";
    const auto seed = std::random_device{}();
    std::mt19937 random(seed);
    // Most runs are killed at a random moment within about ten saves after
    // the first one (inside statements, inside commits, between saves); one in
    // four at a random moment of start-up and its first save.
    std::uniform_int_distribution<int> delay_us(0, 40000);
    std::uniform_int_distribution<int> kind(0, 3);

    constexpr int runs = 150;
    long last_saved = 0;         // newest generation known to be committed
    bool months_created = false; // the first save creates the twelve documents
    int saves_reported = 0;
    for (int run = 0; run < runs; ++run) {
        const bool after_first_save = kind(random) != 0;
        const auto reported =
            run_and_kill(dir.path(), after_first_save, std::chrono::microseconds(delay_us(random)));
        saves_reported += static_cast<int>(reported.size());
        if (!reported.empty()) {
            last_saved = reported.back();
        }
        if (!std::filesystem::exists(file)) {
            continue; // killed before the store was made
        }
        const auto state = read_store(file);
        ASSERT_EQ(state.integrity, "ok") << "run " << run << ", seed " << seed;
        if (state.generations.empty()) {
            ASSERT_FALSE(months_created) << "run " << run << ", seed " << seed;
            continue;
        }
        months_created = true;
        ASSERT_EQ(state.generations.size(), 12u) << "run " << run << ", seed " << seed;
        const long stored = state.generations[0];
        for (const long generation : state.generations) {
            ASSERT_EQ(generation, stored)
                << "a save written in part: run " << run << ", seed " << seed;
        }
        // The save in flight may or may not have committed; none committed is lost.
        ASSERT_TRUE(stored == last_saved || stored == last_saved + 1)
            << "stored " << stored << ", last reported " << last_saved << ", run " << run
            << ", seed " << seed;
        last_saved = stored;
    }
    EXPECT_TRUE(months_created);
    std::cout << runs << " kills, " << saves_reported << " saves reported, generation "
              << last_saved << ", seed " << seed << '\n';
}

} // namespace
} // namespace fiskora::testing
