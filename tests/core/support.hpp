#pragma once

#include "host/base/logger.hpp"
#include "src/commands/dispatcher.hpp"
#include "src/db/db_state.hpp"
#include "src/db/store.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/base_sink.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fiskora::testing {

// Sets the process's umask for one test (0: files and folders open to all by
// default) and puts the old one back.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t old_;
};

// The permission bits of a file or folder, e.g. 0600.
inline unsigned mode_of(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 01000000;
}

// Collects "target|message" of every record while alive.
class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<Sink>()) { host::add_log_sink(sink_); }
    ~LogCapture() { host::remove_log_sink(sink_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(sink_->lines_mutex);
        return sink_->lines;
    }

private:
    struct Sink final : spdlog::sinks::base_sink<std::mutex> {
        std::mutex lines_mutex;
        std::vector<std::string> lines;
        void sink_it_(const spdlog::details::log_msg& msg) override {
            std::lock_guard lock(lines_mutex);
            lines.push_back(std::string(msg.logger_name.data(), msg.logger_name.size()) + "|" +
                            std::string(msg.payload.data(), msg.payload.size()));
        }
        void flush_() override {}
    };
    std::shared_ptr<Sink> sink_;
};

// A fresh store in a temporary folder and the state commands run on.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        auto connection = db::open_store(dir_.path());
        if (!connection) {
            throw std::runtime_error(connection.error());
        }
        state_ = std::make_unique<DbState>(std::move(connection.value()));
    }

    DbState& state() { return *state_; }
    std::filesystem::path db_path() const { return dir_.path() / "fsk.db"; }

    // Runs a command; the reply text on success, or "ERR: <text>".
    std::string call(std::string_view name, const nlohmann::json& args) {
        const auto reply = commands::dispatch(*state_, name, args);
        return reply.ok ? reply.body : "ERR: " + reply.body;
    }
    // Runs a command that must succeed and parses its reply.
    nlohmann::json ok(std::string_view name, const nlohmann::json& args) {
        const auto reply = commands::dispatch(*state_, name, args);
        EXPECT_TRUE(reply.ok) << name << ": " << reply.body;
        return reply.ok ? nlohmann::json::parse(reply.body) : nlohmann::json();
    }
    // Runs raw SQL on the store (to build states the commands cannot make).
    void exec(const std::string& sql) {
        auto outcome = state_->with_connection([&](db::Connection& conn) -> Result<Unit> {
            char* message = nullptr;
            if (sqlite3_exec(conn.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
                std::string text = message;
                sqlite3_free(message);
                return Error{text};
            }
            return Unit{};
        });
        ASSERT_TRUE(outcome.ok()) << outcome.error();
    }

    // Every row of the three tables as text, to show that a refused call changed nothing.
    std::string rows() {
        std::string text;
        auto outcome = state_->with_connection([&](db::Connection& conn) -> Result<Unit> {
            const char* sql = "SELECT quote(id), quote(entity_type), quote(entity_status), "
                              "quote(parent_id), quote(data_json), quote(metadata_json), "
                              "quote(created_at), quote(updated_at) FROM entities UNION ALL "
                              "SELECT quote(id), quote(key), quote(value), quote(created_at), "
                              "quote(updated_at), 0, 0, 0 FROM app_settings UNION ALL "
                              "SELECT quote(id), quote(entity_id), quote(changed_at), "
                              "quote(change_kind), quote(before_json), quote(after_json), "
                              "quote(changed_by), quote(origin) FROM entity_history ORDER BY 1";
            auto collect = [](void* out, int columns, char** values, char**) {
                auto& line = *static_cast<std::string*>(out);
                for (int i = 0; i < columns; ++i) {
                    line += values[i];
                    line += i + 1 < columns ? "|" : "\n";
                }
                return 0;
            };
            if (sqlite3_exec(conn.get(), sql, collect, &text, nullptr) != SQLITE_OK) {
                return Error{conn.message()};
            }
            return Unit{};
        });
        EXPECT_TRUE(outcome.ok()) << outcome.error();
        return text;
    }

    TempDir dir_;
    std::unique_ptr<DbState> state_;
};

inline std::vector<std::string> ids_of(const nlohmann::json& list) {
    std::vector<std::string> ids;
    for (const auto& entity : list) {
        ids.push_back(entity.at("id").get<std::string>());
    }
    return ids;
}

} // namespace fiskora::testing
