#include "support.hpp"

#include "host/base/paths.hpp"
#include "host/base/size_limited_file_sink.hpp"

#include <condition_variable>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace fiskora::testing {
namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogLine, DateTimeTargetAndLevelInBracketsInUtc) {
    const auto formatter = host::make_line_formatter();
    // 2026-04-10 02:13:23 UTC
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1775787203));
    struct Case {
        spdlog::level::level_enum level;
        const char* name;
        int number;
    };
    const Case cases[] = {
        {spdlog::level::trace, "TRACE", 1}, {spdlog::level::debug, "DEBUG", 2},
        {spdlog::level::info, "INFO", 3},   {spdlog::level::warn, "WARN", 4},
        {spdlog::level::err, "ERROR", 5},   {spdlog::level::critical, "ERROR", 5}};
    for (const auto& c : cases) {
        spdlog::details::log_msg msg(when, spdlog::source_loc{}, "fiskora_core", c.level,
                                     "Application setup complete");
        spdlog::memory_buf_t out;
        formatter->format(msg, out);
        EXPECT_EQ(std::string(out.data(), out.size()),
                  std::string("[2026-04-10][02:13:23][fiskora_core][") + c.name +
                      "] Application setup complete\n");
        EXPECT_EQ(host::log_level_number(c.level), c.number);
    }
}

class LogFile : public ::testing::Test {
protected:
    std::filesystem::path path() const { return dir_.path() / "fiskora.log"; }
    void prefill(std::size_t size) { std::ofstream(path()) << std::string(size, 'x'); }
    // Writes one record whose line (with the newline) is exactly `size` bytes.
    static void write(spdlog::sinks::sink& sink, std::size_t size, char fill = 'm') {
        sink.set_pattern("%v");
        const std::string text(size - 1, fill);
        sink.log(spdlog::details::log_msg("t", spdlog::level::info, text));
    }
    TempDir dir_;
};

TEST_F(LogFile, AtStartAFileOfTheLimitIsBegunAfresh) {
    prefill(40000);
    host::SizeLimitedFileSink sink(path());
    EXPECT_EQ(std::filesystem::file_size(path()), 0u);
}

TEST_F(LogFile, FileUnderTheLimitIsKeptUntilARecordWouldPassIt) {
    prefill(39999);
    host::SizeLimitedFileSink sink(path());
    EXPECT_EQ(std::filesystem::file_size(path()), 39999u);
    write(sink, 1, 'a'); // exactly 40000: still fits
    EXPECT_EQ(std::filesystem::file_size(path()), 40000u);
    write(sink, 5, 'b'); // would pass the limit: a new file holds just this record
    EXPECT_EQ(read_file(path()), "bbbb\n");
}

TEST_F(LogFile, RecordLargerThanTheLimitStillGoesIntoAnEmptyFile) {
    host::SizeLimitedFileSink sink(path(), 10);
    write(sink, 15, 'a');
    EXPECT_EQ(read_file(path()), std::string(14, 'a') + "\n");
    write(sink, 3, 'b');
    EXPECT_EQ(read_file(path()), "bb\n");
    write(sink, 7, 'c');
    EXPECT_EQ(read_file(path()), "bb\ncccccc\n");
}

TEST_F(LogFile, FileIsTheUsersAloneFromEveryOpen) {
    UmaskGuard open_to_all(0);
    prefill(5);
    std::filesystem::permissions(path(), std::filesystem::perms::all);
    host::SizeLimitedFileSink sink(path(), 10);
    EXPECT_EQ(mode_of(path()), 0600u); // an existing file is tightened

    write(sink, 8); // past the limit: the file is made anew
    EXPECT_EQ(read_file(path()), std::string(7, 'm') + "\n");
    EXPECT_EQ(mode_of(path()), 0600u);

    std::filesystem::remove(path());
    host::SizeLimitedFileSink fresh(path(), 10);
    EXPECT_EQ(mode_of(path()), 0600u);
}

TEST(Logging, InitWritesLinesToTheFileInTheLogFolder) {
    TempDir dir;
    const auto folder = dir.path() / "com.fiskora.desk" / "logs";
    {
        UmaskGuard open_to_all(0);
        host::init_logging(folder, "fiskora");
    }
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(folder.parent_path()), 0700u); // made on the way: private too
    EXPECT_EQ(mode_of(folder / "fiskora.log"), 0600u);
    host::logger("fiskora_core")->info("Application setup complete");
    EXPECT_TRUE(std::regex_match(
        read_file(folder / "fiskora.log"),
        std::regex(R"(\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[fiskora_core\]\[INFO\] )"
                   R"(Application setup complete\n)")));
}

TEST(Logging, ForwarderGetsEveryRecordOnAnotherThread) {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<std::string, int>> records;
    std::thread::id forwarding_thread;
    host::set_log_forwarder([&](std::string message, int level) {
        std::lock_guard lock(mutex);
        records.emplace_back(std::move(message), level);
        forwarding_thread = std::this_thread::get_id();
        arrived.notify_all();
    });
    host::logger("some::target")->warn("disk {}", "low");
    host::logger("fiskora_core")->trace("first tick");

    std::unique_lock lock(mutex);
    ASSERT_TRUE(
        arrived.wait_for(lock, std::chrono::seconds(5), [&] { return records.size() == 2; }));
    EXPECT_EQ(records,
              (std::vector<std::pair<std::string, int>>{{"disk low", 4}, {"first tick", 1}}));
    EXPECT_NE(forwarding_thread, std::this_thread::get_id());
    lock.unlock();
    host::set_log_forwarder({});
}

TEST(Logging, EventPayloadIsMessageAndLevel) {
    EXPECT_EQ(host::log_event_payload("say \"hi\"\n", 3),
              R"({"message":"say \"hi\"\n","level":3})");
}

// Restores one environment variable when the test ends.
class EnvVar {
public:
    explicit EnvVar(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) {
            saved_ = value;
        }
    }
    ~EnvVar() {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    void set(const char* value) {
        if (value) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(Paths, XdgFoldersWithHomeFallback) {
    EnvVar home("HOME"), data("XDG_DATA_HOME"), state("XDG_STATE_HOME");
    home.set("/home/ana");
    struct Case {
        const char* data_home;
        const char* state_home;
        const char* data_dir;
        const char* log_dir;
    };
    const Case cases[] = {
        {nullptr, nullptr, "/home/ana/.local/share/com.fiskora.desk",
         "/home/ana/.local/state/com.fiskora.desk/logs"},
        {"/xdg/data", "/xdg/state", "/xdg/data/com.fiskora.desk",
         "/xdg/state/com.fiskora.desk/logs"},
        // relative values are not used
        {"rel/data", "", "/home/ana/.local/share/com.fiskora.desk",
         "/home/ana/.local/state/com.fiskora.desk/logs"},
    };
    for (const auto& c : cases) {
        data.set(c.data_home);
        state.set(c.state_home);
        EXPECT_EQ(host::app_data_dir("com.fiskora.desk").value(), c.data_dir);
        EXPECT_EQ(host::app_log_dir("com.fiskora.desk").value(), c.log_dir);
    }
}

} // namespace
} // namespace fiskora::testing
