#include "host/platform/bridge.hpp"
#include "host/platform/events.hpp"
#include "host/platform/page_scripts.hpp"

#include "host/base/logger.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <sstream>
#include <stdexcept>

namespace fiskora::host {
namespace {

// Records what reaches it; answers "plugin:test|echo" and keeps "plugin:test|later"
// (an allowed name is needed, so the tests use real group names).
class RecordingPlugin : public Plugin {
public:
    std::string_view name() const override { return "recording"; }
    bool handle(OpCall& call) override {
        seen.push_back(call.name);
        if (call.name == "plugin:app|version") {
            if (call.channel) {
                call.channel(R"({"event":"Started"})");
                call.channel(R"({"event":"Finished"})");
            }
            call.respond(Reply::success(R"("9.9.9")"));
            return true;
        }
        if (call.name == "plugin:app|identifier") {
            return true; // takes the call and drops it without answering
        }
        if (call.name == "plugin:app|bundle_type") {
            throw std::runtime_error("plugin blew up");
        }
        return false;
    }
    std::vector<std::string> seen;
};

class BridgeTest : public ::testing::Test {
protected:
    BridgeTest() {
        auto plugin = std::make_unique<RecordingPlugin>();
        recording = plugin.get();
        registry.add(std::move(plugin));
    }

    Reply call(std::string_view message) {
        std::optional<Reply> reply;
        int calls = 0;
        bridge.handle(message, [&](Reply r) {
            ++calls;
            reply = std::move(r);
        });
        EXPECT_EQ(calls, 1) << message;
        return reply.value_or(Reply::failure("<no reply>"));
    }

    PluginRegistry registry;
    RecordingPlugin* recording = nullptr;
    std::vector<std::pair<std::int64_t, std::string>> channel_messages;
    Bridge bridge{[](std::string_view name, const nlohmann::json& args) -> Reply {
                      if (name == "echo_args") {
                          return Reply::success(args.dump());
                      }
                      if (name == "throws") {
                          throw std::runtime_error("handler exploded");
                      }
                      return Reply::failure("Command " + std::string(name) + " not found");
                  },
                  registry,
                  [this](std::int64_t id, std::string m) {
                      channel_messages.emplace_back(id, std::move(m));
                  }};
};

TEST_F(BridgeTest, CommandsGetTheirArgumentsAndAnswerOnce) {
    auto ok = call(R"({"cmd":"echo_args","args":{"tickerId":"t1"},"channel":null})");
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.body, R"({"tickerId":"t1"})");
    EXPECT_EQ(call(R"({"cmd":"echo_args"})").body, "{}");
    EXPECT_EQ(call(R"({"cmd":"echo_args","args":null})").body, "{}");

    auto unknown = call(R"({"cmd":"no_such","args":{}})");
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.body, "Command no_such not found");

    auto thrown = call(R"({"cmd":"throws","args":{}})");
    EXPECT_FALSE(thrown.ok);
    EXPECT_EQ(thrown.body, "handler exploded");
}

TEST_F(BridgeTest, RefusalsAreLoggedWithTheirCommandAndSuccessesAreNot) {
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    sink->set_pattern("[%l] %v");
    add_log_sink(sink);
    EXPECT_TRUE(call(R"({"cmd":"echo_args","args":{"secretless":"figure 42"}})").ok);
    EXPECT_FALSE(call(R"({"cmd":"no_such","args":{}})").ok);
    EXPECT_FALSE(call(R"({"cmd":"plugin:app|bundle_type"})").ok);
    remove_log_sink(sink);
    sink->flush();
    EXPECT_EQ(out.str(), "[warning] no_such failed: Command no_such not found\n"
                         "[warning] plugin:app|bundle_type failed: plugin blew up\n");
}

TEST_F(BridgeTest, MalformedMessagesAreErrorReplies) {
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "Invalid bridge message: not a JSON object"},
        {"[1,2]", "Invalid bridge message: not a JSON object"},
        {R"({"args":{}})", "Invalid bridge message: missing command name"},
        {R"({"cmd":""})", "Invalid bridge message: missing command name"},
        {R"({"cmd":42})", "Invalid bridge message: missing command name"},
        {R"({"cmd":"echo_args","args":[1]})",
         "Invalid args for command echo_args: expected an object"},
        {R"({"cmd":"echo_args","args":"x"})",
         "Invalid args for command echo_args: expected an object"},
        {R"({"cmd":"echo_args","channel":"7"})",
         "Invalid bridge message: channel must be a number"},
    };
    for (const auto& [message, error] : cases) {
        auto reply = call(message);
        EXPECT_FALSE(reply.ok) << message;
        EXPECT_EQ(reply.body, error) << message;
    }
}

TEST_F(BridgeTest, DeepArgumentsAreRefusedBeforeAnyCopyOrWrite) {
    // echo_args writes its arguments recursively: without the check the
    // deepest of these would exhaust the stack.
    auto nested = [](std::size_t levels) {
        return std::string(levels, '[') + std::string(levels, ']');
    };
    const auto at_limit = call(R"({"cmd":"echo_args","args":{"x":)" + nested(512) + "}}");
    EXPECT_TRUE(at_limit.ok);
    EXPECT_EQ(at_limit.body.size(), 2 * 512 + 6);

    const std::pair<std::string, std::string> cases[] = {
        {R"({"cmd":"echo_args","args":{"a":1,"x":)" + nested(513) + "}}",
         "invalid args `x` for command `echo_args`: nested deeper than 512 levels"},
        {R"({"cmd":"echo_args","args":{"x":)" + nested(25000) + "}}",
         "invalid args `x` for command `echo_args`: nested deeper than 512 levels"},
        {R"({"cmd":"plugin:app|version","args":{"p":)" + nested(25000) + "}}",
         "invalid args `p` for command `plugin:app|version`: nested deeper than 512 levels"},
    };
    for (const auto& [message, error] : cases) {
        auto reply = call(message);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.body, error);
    }
    EXPECT_EQ(recording->seen, std::vector<std::string>{});
}

TEST_F(BridgeTest, HostOperationsPassThePermissionListFirst) {
    auto refused = call(R"({"cmd":"plugin:window|set_size","args":{}})");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.body, "Command plugin:window|set_size not allowed by ACL");
    EXPECT_TRUE(recording->seen.empty()) << "a refused operation must not reach any plugin";

    auto missing = call(R"({"cmd":"plugin:updater|check","args":{}})");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.body, "Operation plugin:updater|check is not available in this build");

    auto dropped = call(R"({"cmd":"plugin:app|identifier"})");
    EXPECT_FALSE(dropped.ok);
    EXPECT_EQ(dropped.body, "Operation plugin:app|identifier ended without an answer");

    auto thrown = call(R"({"cmd":"plugin:app|bundle_type"})");
    EXPECT_FALSE(thrown.ok);
    EXPECT_EQ(thrown.body, "plugin blew up");
}

TEST_F(BridgeTest, ChannelMessagesArriveInOrderBeforeTheReply) {
    auto reply = call(R"({"cmd":"plugin:app|version","args":{},"channel":7})");
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.body, R"("9.9.9")");
    ASSERT_EQ(channel_messages.size(), 2u);
    EXPECT_EQ(channel_messages[0],
              std::make_pair(std::int64_t{7}, std::string(R"({"event":"Started"})")));
    EXPECT_EQ(channel_messages[1].second, R"({"event":"Finished"})");
}

TEST(EventQueue, HoldsEventsUntilThePageIsReadyThenKeepsOrder) {
    EventQueue queue;
    EXPECT_TRUE(queue.push("log://log", R"({"message":"a","level":3})").empty());
    EXPECT_TRUE(queue.push("__channel__:1", "null").empty());
    auto released = queue.mark_ready();
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(
        released[0],
        R"(window.__FISKORA__&&window.__FISKORA__.__dispatch("log://log",{"message":"a","level":3}))");
    EXPECT_EQ(released[1],
              R"(window.__FISKORA__&&window.__FISKORA__.__dispatch("__channel__:1",null))");
    EXPECT_EQ(queue.push("e", "1").size(), 1u);

    queue.mark_loading(); // a reload: wait for the new page's script
    EXPECT_TRUE(queue.push("e", "2").empty());
    EXPECT_EQ(queue.mark_ready().size(), 1u);
}

TEST(EventQueue, DropsTheOldestBeyondCapacityAndEscapesNames) {
    EventQueue queue;
    for (std::size_t i = 0; i < EventQueue::capacity + 5; ++i) {
        queue.push("e", std::to_string(i));
    }
    auto released = queue.mark_ready();
    ASSERT_EQ(released.size(), EventQueue::capacity);
    EXPECT_EQ(released.front(), event_dispatch_script("e", "5"));
    EXPECT_EQ(event_dispatch_script("a\");alert(1);//", ""),
              R"(window.__FISKORA__&&window.__FISKORA__.__dispatch("a\");alert(1);//",null))");
}

// A name the host fills in must occur exactly once: a second copy (in a
// comment, say) would be left in the script as an undefined name.
TEST(PageScripts, FillInReplacesTheOneOccurrenceAndRefusesNoneOrTwo) {
    struct Case {
        std::string script;
        const char* want; // nullptr: refused
    };
    const Case cases[] = {
        {"var o = NAME;", "var o = \"x\";"}, {"NAME", "\"x\""},     {"var o = name;", nullptr},
        {"var o = NAME; // NAME", nullptr},  {"NAMENAME", nullptr},
    };
    for (const auto& c : cases) {
        auto script = c.script;
        if (c.want == nullptr) {
            EXPECT_THROW(fill_in(script, "NAME", "\"x\""), std::logic_error) << c.script;
            continue;
        }
        fill_in(script, "NAME", "\"x\"");
        EXPECT_EQ(script, c.want);
    }
}

TEST(PageScripts, BridgeScriptCarriesTheChannelAndNoNameLeftToFill) {
    const auto script = bridge_script("stubChannel()");
    EXPECT_NE(script.find("(stubChannel())"), std::string::npos);
    EXPECT_EQ(script.find("HOST_CHANNEL"), std::string::npos);
    EXPECT_EQ(script.find("PAGE_PROTOCOL"), std::string::npos);
}

} // namespace
} // namespace fiskora::host
