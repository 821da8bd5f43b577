/*
 * Drives the platform plugins directly, without a window. The run() helper wraps a name and JSON
 * arguments in an OpCall and catches the reply, while fakes record what the plugin asked of its
 * surroundings. The process and event plugins get their services through init() before the first
 * call. Launcher and spawn failures are injected as text, where an empty string means success.
 */
#include "host/platform/app_plugin.hpp"
#include "host/platform/opener_plugin.hpp"
#include "host/platform/path_plugin.hpp"
#include "host/platform/process_plugin.hpp"
#include "tests/host/stub_backend.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace fiskora::host {
namespace {

// Runs posted work at once on the caller's thread, so an answer given from such work is there
// before handle() returns. An exit request is only recorded; the test process lives on and can
// check the code.
class FakeServices : public HostServices {
public:
    void post_to_main(std::function<void()> fn) override { fn(); }
    void emit(std::string_view event, std::string payload) override {
        emitted.emplace_back(event, std::move(payload));
    }
    void exit(int code) override { exit_code = code; }
    std::vector<std::pair<std::string, std::string>> emitted;
    std::optional<int> exit_code;
};

// Calls a plugin directly; nullopt when the plugin does not take the call.
std::optional<Reply> run(Plugin& plugin, const std::string& name, nlohmann::json args = {}) {
    std::optional<Reply> reply;
    // Left-out arguments arrive as JSON null and become an empty object, so a plugin can look up
    // keys in them. The callback writes to a local of this function, so the plugin has to answer
    // before handle() returns.
    OpCall call{name, args.is_null() ? nlohmann::json::object() : std::move(args), nullptr,
                [&](Reply r) { reply = std::move(r); }};
    if (!plugin.handle(call)) {
        return std::nullopt;
    }
    EXPECT_TRUE(reply) << name << " took the call but did not answer";
    return reply;
}

TEST(OpenerPlugin, OpensOnlyTheFourSchemesAndPassesLauncherFailures) {
    testing::StubBackend system;
    OpenerPlugin opener(system);
    // These are references into the stub: the list grows with later calls, and text assigned to
    // the error is what the next launch returns.
    const auto& launched = system.opened;
    auto& launcher_error = system.open_error;
    EXPECT_TRUE(run(opener, "plugin:opener|open_url", {{"url", "https://example.com/a"}})->ok);
    auto refused = run(opener, "plugin:opener|open_url", {{"url", "file:///etc/passwd"}});
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->body, "Not allowed to open url file:///etc/passwd");
    EXPECT_FALSE(run(opener, "plugin:opener|open_url", {{"url", 5}})->ok);
    // Only the first call reached the launcher; the file address and the number were refused
    // before it.
    EXPECT_EQ(launched, std::vector<std::string>{"https://example.com/a"});

    launcher_error = "Operation not supported";
    auto failed = run(opener, "plugin:opener|open_url", {{"url", "mailto:a@b.c"}});
    EXPECT_EQ(failed->body, "Operation not supported");
    // A name of another plugin makes handle() return false, which run() turns into nullopt.
    EXPECT_FALSE(run(opener, "plugin:app|version"));
}

TEST(ProcessPlugin, ExitAndRestart) {
    FakeServices services;
    std::vector<std::pair<std::string, std::vector<std::string>>> spawned;
    std::string spawn_error;
    // The injected spawner records every attempt, failed ones too, and returns the current
    // spawn_error.
    ProcessPlugin process("/opt/fiskora/fiskora", {"--flag", "value"},
                          [&](const std::filesystem::path& p, const std::vector<std::string>& a) {
                              spawned.emplace_back(p.string(), a);
                              return spawn_error;
                          });
    process.init(services);

    // A code that is not a number gets an error reply, and no exit is requested.
    EXPECT_FALSE(run(process, "plugin:process|exit", {{"code", "x"}})->ok);
    EXPECT_FALSE(services.exit_code);
    EXPECT_TRUE(run(process, "plugin:process|exit", {{"code", 3}})->ok);
    EXPECT_EQ(services.exit_code, 3);

    // Forget the 3 from the exit above, or the check after the failed restart would see it.
    services.exit_code.reset();
    spawn_error = "Failed to start";
    EXPECT_EQ(run(process, "plugin:process|restart")->body, "Failed to start");
    EXPECT_FALSE(services.exit_code) << "a failed restart must leave the program running";

    spawn_error.clear();
    EXPECT_TRUE(run(process, "plugin:process|restart")->ok);
    EXPECT_EQ(services.exit_code, 0);
    // Two entries, because the failed restart was recorded as well; index 1 is the one that
    // succeeded.
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[1].first, "/opt/fiskora/fiskora");
    EXPECT_EQ(spawned[1].second, (std::vector<std::string>{"--flag", "value"}));
}

TEST(ProcessPlugin, SpawnDetachedStartsTheProgramWithItsArguments) {
    const auto out =
        std::filesystem::temp_directory_path() / ("fiskora-spawn-" + std::to_string(::getpid()));
    // A file left by an earlier run with the same process id would satisfy the loop below without
    // any program having run.
    std::filesystem::remove(out);
    // After sh -c, the first extra argument is $0 and the second $1, so the shell writes "arg with
    // spaces" to the file. Were the argument split at its spaces, only "arg" would arrive.
    EXPECT_EQ(spawn_detached("/bin/sh", {"-c", "printf '%s' \"$1\" > \"$0\"", out.string(),
                                         "arg with spaces"}),
              "");
    std::string text;
    // The started program runs on its own, so its output is polled for: at most 100 rounds of 20
    // ms, about two seconds.
    for (int i = 0; i < 100 && text.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(out);
        std::getline(in, text);
    }
    EXPECT_EQ(text, "arg with spaces");
    std::filesystem::remove(out);
    EXPECT_NE(spawn_detached("/nonexistent/program", {}), "");
}

TEST(AppPlugins, VersionIdentifierAndEmit) {
    AppPlugin app("0.0.2", "com.fiskora.desk");
    // Reply bodies are JSON text, so a string keeps its quotes.
    EXPECT_EQ(run(app, "plugin:app|version")->body, R"("0.0.2")");
    EXPECT_EQ(run(app, "plugin:app|identifier")->body, R"("com.fiskora.desk")");

    FakeServices services;
    EventPlugin events;
    events.init(services);
    EXPECT_TRUE(run(events, "plugin:event|emit", {{"event", "ping"}, {"payload", {{"n", 1}}}})->ok);
    EXPECT_FALSE(run(events, "plugin:event|emit", {{"payload", 1}})->ok);
    // Only the first call emitted; the one without an event name was refused.
    ASSERT_EQ(services.emitted.size(), 1u);
    EXPECT_EQ(services.emitted[0], std::make_pair(std::string("ping"), std::string(R"({"n":1})")));
}

TEST(PathPlugin, Operations) {
    PathPlugin path(std::map<std::string, std::filesystem::path>{
        {"appData", "/home/u/.local/share/com.fiskora.desk"}});
    struct Case {
        const char* op;
        nlohmann::json args;
        const char* body;
    };
    // Bodies are JSON too. For join, "/a", "b" and "../c" make /a/b/../c, which is reduced to
    // /a/c; extname gives only the last extension, without its dot.
    const Case cases[] = {
        {"join", {{"paths", {"/a", "b", "../c"}}}, R"("/a/c")"},
        {"dirname", {{"path", "/a/b/c.txt"}}, R"("/a/b")"},
        {"basename", {{"path", "/a/b/c.txt"}, {"ext", ".txt"}}, R"("c")"},
        {"extname", {{"path", "/a/b/c.tar.gz"}}, R"("gz")"},
        {"is_absolute", {{"path", "rel/x"}}, "false"},
        {"normalize", {{"path", "/a/./b/../c/"}}, R"("/a/c")"},
        {"resolve_directory",
         {{"directory", "appData"}, {"path", "fsk.db"}},
         R"("/home/u/.local/share/com.fiskora.desk/fsk.db")"},
    };
    for (const auto& c : cases) {
        auto reply = run(path, std::string("plugin:path|") + c.op, c.args);
        ASSERT_TRUE(reply) << c.op;
        EXPECT_TRUE(reply->ok) << c.op << ": " << reply->body;
        EXPECT_EQ(reply->body, c.body) << c.op;
    }
    // Refused in turn: a directory name not in the map given to the constructor, path parts that
    // are not text, and a missing path.
    EXPECT_FALSE(run(path, "plugin:path|resolve_directory", {{"directory", "secrets"}})->ok);
    EXPECT_FALSE(run(path, "plugin:path|join", {{"paths", {1, 2}}})->ok);
    EXPECT_FALSE(run(path, "plugin:path|dirname")->ok);
}

} // namespace
} // namespace fiskora::host
