#include "src/server/listener.hpp"
#include "stores.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace fiskora::testing {
namespace {

using nlohmann::json;
using std::chrono::steady_clock;
using namespace std::chrono_literals;

// The events a listener handed over, as the page would get them.
class Heard {
public:
    server::EmitFn emit() {
        return [this](std::string_view event, std::string payload) {
            std::lock_guard lock(mutex_);
            events_.push_back({{"event", event}, {"payload", json::parse(payload)}});
            arrived_.notify_all();
        };
    }

    // The first event from index `from` on that `match` takes, waiting up to
    // `patience` for it; null when none came.
    json wait(const std::function<bool(const json&)>& match, std::chrono::milliseconds patience,
              std::size_t from = 0) {
        std::unique_lock lock(mutex_);
        json found;
        arrived_.wait_for(lock, patience, [&] {
            for (std::size_t i = from; i < events_.size(); ++i) {
                if (match(events_[i])) {
                    found = events_[i];
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    json all() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return events_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    json events_ = json::array();
};

std::function<bool(const json&)> changed_with(const json& id) {
    return [id](const json& event) {
        if (event["event"] != server::changed_event) {
            return false;
        }
        for (const auto& entity : event["payload"]["entities"]) {
            if (entity["id"] == id) {
                return true;
            }
        }
        return false;
    };
}

std::function<bool(const json&)> connection_is(bool connected) {
    return [connected](const json& event) {
        return event["event"] == server::connection_event &&
               event["payload"] == json{{"connected", connected}};
    };
}

// Every id any "store://changed" event named.
std::vector<std::string> ids_heard(const json& events) {
    std::vector<std::string> ids;
    for (const auto& event : events) {
        if (event["event"] == server::changed_event) {
            for (const auto& entity : event["payload"]["entities"]) {
                ids.push_back(entity["id"]);
            }
        }
    }
    return ids;
}

std::shared_ptr<server::ServerStore> open_store(const std::string& uri) {
    auto store = server::ServerStore::open(uri, db::origin_app);
    if (!store) {
        throw std::runtime_error(store.error());
    }
    return store.value();
}

void wait_until_listening(const server::Listener& listener) {
    const auto deadline = steady_clock::now() + 30s;
    while (!listener.listening() && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(listener.listening());
}

json month_change(const json& month, int ppn) {
    return json::array({{{"id", month["id"]},
                         {"updated_at", month["updated_at"]},
                         {"input", {{"data", {{"ppn", ppn}}}}}}});
}

// Alice has client A with a month in it, bob client B with one; carol assigns.
class Live : public ::testing::Test {
protected:
    Live() : owner_(StoreKind::server) {
        ensure_people();
        a_ = create("ticker", nullptr, {{"ticker", "AAA"}});
        b_ = create("ticker", nullptr, {{"ticker", "BBB"}});
        a_month_ = create("spt_ppn", a_["id"], {{"ppn", 1}});
        b_month_ = create("spt_ppn", b_["id"], {{"ppn", 2}});
        ServerEnvironment::server().admin_sql(
            "INSERT INTO fiskora_client_roles (client_id, role_name) VALUES ('" +
                a_["id"].get<std::string>() + "', 'alice'), ('" + b_["id"].get<std::string>() +
                "', 'bob')",
            owner_.database());
    }

    json create(const std::string& type, const json& parent, const json& data) {
        json input = {{"entity_type", type}, {"data", data}};
        if (!parent.is_null()) {
            input["parent_id"] = parent;
        }
        return owner_.ok("create_entity", {{"input", input}});
    }

    AnyStore owner_;
    json a_, b_, a_month_, b_month_;
};

// Two programs of alice's: the second's save reaches the first's listener
// within a second, with what the page needs to refetch it; the first's own
// saves are never told back to it.
TEST_F(Live, AnotherProgramsSaveIsHeardAndOwnSavesAreNot) {
    auto watched = open_store(owner_.uri("alice"));
    DbState own(watched);
    DbState other(open_store(owner_.uri("alice")));
    Heard heard;
    auto listener = server::start_listener(watched, heard.emit());
    wait_until_listening(*listener);

    // Our own writes first: a new month and an update of A's month.
    const auto own_month = json::parse(
        call_on(own, "create_entity",
                {{"input",
                  {{"entity_type", "spt_ppn"}, {"parent_id", a_["id"]}, {"data", {{"ppn", 5}}}}}}));
    ASSERT_TRUE(own_month.contains("id")) << own_month;
    const auto own_saved =
        json::parse(call_on(own, "save_entities", {{"changes", month_change(a_month_, 6)}}));
    ASSERT_TRUE(own_saved.is_array()) << own_saved;

    const auto saved_at = steady_clock::now();
    const auto saved =
        json::parse(call_on(other, "save_entities", {{"changes", month_change(own_saved[0], 7)}}));
    ASSERT_TRUE(saved.is_array()) << saved;
    const auto event = heard.wait(changed_with(a_month_["id"]), 5s);
    const auto took = steady_clock::now() - saved_at;
    ASSERT_FALSE(event.is_null()) << heard.all();
    EXPECT_LT(took, 1s);
    EXPECT_EQ(event["payload"], (json{{"entities",
                                       {{{"id", a_month_["id"]},
                                         {"parent_id", a_["id"]},
                                         {"entity_type", "spt_ppn"},
                                         {"updated_at", saved[0]["updated_at"]},
                                         {"changed_by", "alice"}}}}}));
    // Announcements come in commit order: had our own writes been told, they
    // would be here by now.
    EXPECT_EQ(ids_heard(heard.all()), std::vector<std::string>{a_month_["id"]}) << heard.all();
}

// What a listener tells is what its role may read: carol's write in bob's
// client is never told to alice, her write in alice's is. The server's
// announcement itself, which every role can hear, is the id alone.
TEST_F(Live, ARoleHearsOnlyOfItsOwnClients) {
    auto alice = open_store(owner_.uri("alice"));
    Heard heard;
    auto listener = server::start_listener(alice, heard.emit());
    wait_until_listening(*listener);
    PGconn* bob = PQconnectdb(owner_.uri("bob").c_str());
    ASSERT_EQ(PQstatus(bob), CONNECTION_OK);
    PQclear(PQexec(bob, "LISTEN fiskora_entities"));

    DbState carol(open_store(owner_.uri("carol")));
    const auto b_saved =
        json::parse(call_on(carol, "save_entities", {{"changes", month_change(b_month_, 8)}}));
    ASSERT_TRUE(b_saved.is_array()) << b_saved;
    const auto a_saved =
        json::parse(call_on(carol, "save_entities", {{"changes", month_change(a_month_, 9)}}));
    ASSERT_TRUE(a_saved.is_array()) << a_saved;

    const auto event = heard.wait(changed_with(a_month_["id"]), 5s);
    ASSERT_FALSE(event.is_null()) << heard.all();
    EXPECT_EQ(event["payload"]["entities"][0]["changed_by"], "carol");
    EXPECT_EQ(ids_heard(heard.all()), std::vector<std::string>{a_month_["id"]}) << heard.all();

    // Bob's raw listening connection hears both writes, and nothing but ids.
    std::vector<std::string> payloads;
    const auto deadline = steady_clock::now() + 5s;
    while (payloads.size() < 2 && steady_clock::now() < deadline) {
        PQconsumeInput(bob);
        while (PGnotify* notify = PQnotifies(bob)) {
            payloads.emplace_back(notify->extra);
            PQfreemem(notify);
        }
        std::this_thread::sleep_for(5ms);
    }
    PQfinish(bob);
    EXPECT_EQ(payloads, (std::vector<std::string>{b_month_["id"], a_month_["id"]}));
}

// A client newly assigned to alice is told to her program as a change of
// the client's row.
TEST_F(Live, ANewlyAssignedClientIsTold) {
    auto alice = open_store(owner_.uri("alice"));
    Heard heard;
    auto listener = server::start_listener(alice, heard.emit());
    wait_until_listening(*listener);
    ServerEnvironment::server().admin_sql(
        "INSERT INTO fiskora_client_roles (client_id, role_name) VALUES ('" +
            b_["id"].get<std::string>() + "', 'alice')",
        owner_.database());
    const auto told = heard.wait(changed_with(b_["id"]), 5s);
    ASSERT_FALSE(told.is_null()) << heard.all();
    EXPECT_EQ(told["payload"]["entities"][0]["entity_type"], "ticker");
}

// While alice's listener cannot get back in, carol saves in alice's client;
// once it listens again that save is told, though its announcement is gone.
TEST_F(Live, WhatWasSavedWhileNotListeningIsToldOnReconnecting) {
    auto alice = open_store(owner_.uri("alice"));
    Heard heard;
    auto listener = server::start_listener(alice, heard.emit());
    wait_until_listening(*listener);
    auto& server = ServerEnvironment::server();
    struct LoginAgain {
        ~LoginAgain() { ServerEnvironment::server().admin_sql("ALTER ROLE alice LOGIN"); }
    } login_again;
    server.admin_sql("ALTER ROLE alice NOLOGIN");
    server.admin_sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                     "application_name = 'fiskora-listener' AND usename = 'alice'");
    ASSERT_FALSE(heard.wait(connection_is(false), 30s).is_null()) << heard.all();

    DbState carol(open_store(owner_.uri("carol")));
    const auto saved =
        json::parse(call_on(carol, "save_entities", {{"changes", month_change(a_month_, 10)}}));
    ASSERT_TRUE(saved.is_array()) << saved;
    const auto down = heard.size();
    server.admin_sql("ALTER ROLE alice LOGIN");
    ASSERT_FALSE(heard.wait(connection_is(true), 30s, down).is_null()) << heard.all();
    const auto told = heard.wait(changed_with(a_month_["id"]), 5s, down);
    ASSERT_FALSE(told.is_null()) << heard.all();
    // Bob's client's rows are not among them.
    for (const auto& entity : told["payload"]["entities"]) {
        EXPECT_NE(entity["id"], b_month_["id"]);
        EXPECT_NE(entity["id"], b_["id"]);
    }
}

// The server goes away and comes back: the page is told the connection is
// gone, then that it is back, and saves made after that are heard again.
TEST(LiveRestart, AServerRestartIsToldAndListeningResumes) {
    PostgresServer server; // its own, as this test stops it
    const std::string database = server.create_database();
    auto watched = open_store(server.uri(database));
    Heard heard;
    auto listener = server::start_listener(watched, heard.emit());
    wait_until_listening(*listener);

    server.stop();
    ASSERT_FALSE(heard.wait(connection_is(false), 30s).is_null()) << heard.all();
    const auto down = heard.size();
    server.start();
    ASSERT_FALSE(heard.wait(connection_is(true), 30s, down).is_null()) << heard.all();

    DbState other(open_store(server.uri(database)));
    const auto month = json::parse(call_on(
        other, "create_entity", {{"input", {{"entity_type", "spt_ppn"}, {"data", {{"ppn", 1}}}}}}));
    ASSERT_TRUE(month.contains("id")) << month;
    EXPECT_FALSE(heard.wait(changed_with(month["id"]), 5s).is_null()) << heard.all();
    // Told once each way.
    const auto events = heard.all();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), connection_is(false)), 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), connection_is(true)), 1);
}

} // namespace
} // namespace fiskora::testing
