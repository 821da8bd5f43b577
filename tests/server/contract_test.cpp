#include "stores.hpp"

#include "src/commands/repository.hpp"

#include <map>
#include <regex>
#include <vector>

namespace fiskora::testing {
namespace {

using nlohmann::json;

// One step of the script: a command, its arguments ("$name" stands for the id
// bound earlier to name, "@name" for that entity's updated_at as last seen), the name to bind the
// reply's id to, and the exact reply when it is the same text in every run (errors, booleans,
// null).
struct Step {
    std::string command;
    json args;
    std::string bind;
    std::string expect;
};

// An update of the entity bound to `name`, based on its last version seen.
json update(const std::string& name, const json& input) {
    return {{"id", "$" + name}, {"updated_at", "@" + name}, {"input", input}};
}
const std::string old_base = "2024-01-01T00:00:00+00:00";
json creation(const std::string& type, const json& parent, const json& data) {
    json input = {{"entity_type", type}, {"data", data}};
    if (!parent.is_null()) {
        input["parent_id"] = parent;
    }
    return {{"input", input}};
}

const std::string args_error = "ERR: invalid args `changes` for command `save_entities`: ";

const std::vector<Step> script = {
    {"create_entity", creation("ticker", nullptr, {{"ticker", "AAA"}}), "t", ""},
    {"create_entity",
     creation("spt_ppn", "$t",
              {{"masa", "Maret"}, {"v", 1}, {"z", 1.5}, {"a", {{"d", 1}, {"c", 2}}}}),
     "m", ""},
    // An empty parent: the reply keeps it, the row stores none.
    {"create_entity", creation("spt_ppn", "", 1), "e", ""},
    {"create_entity", creation("note", nullptr, "teks \"kutip\" ü \\ /"), "n", ""},
    {"get_entity_by_id", {{"id", "$m"}}, "", ""},
    {"get_entity_by_id", {{"id", "$e"}}, "", ""},
    {"get_entity_by_id", {{"id", "missing"}}, "", "null"},
    {"get_entities", {{"query", {{"entity_type", "spt_ppn"}, {"parent_id", "$t"}}}}, "", ""},
    {"get_entities", {{"query", {{"entity_type", "spt_ppn"}}}}, "", ""},
    {"get_entities", {{"query", json::object()}}, "", ""},
    {"get_all_entities_by_type", {{"entityType", "ticker"}}, "", ""},
    {"get_tickers", json::object(), "", ""},
    {"get_ticker_with_children", {{"tickerId", "$t"}}, "", ""},
    {"update_entity",
     {{"id", "$m"}, {"updatedAt", "@m"}, {"input", {{"data", {{"v", 2}}}}}},
     "",
     ""},
    {"update_entity",
     {{"id", "$m"}, {"updatedAt", "@m"}, {"input", {{"metadata", {{"m", true}}}}}},
     "",
     ""},
    {"update_entity", {{"id", "$m"}, {"updatedAt", "@m"}, {"input", json::object()}}, "", ""},
    {"update_entity",
     {{"id", "missing"}, {"updatedAt", old_base}, {"input", {{"data", 1}}}},
     "",
     "ERR: Entity not found"},
    {"update_entity",
     {{"id", "$m"}},
     "",
     "ERR: invalid args `input` for command `update_entity`: command update_entity missing "
     "required key input"},
    {"save_entities",
     {{"changes",
       json::array({update("m", {{"data", {{"v", 3}}}}), creation("spt_ppn", "$t", {{"v", 9}}),
                    update("e", {{"metadata", {{"x", nullptr}}}}), update("m", {{"data", 4}})})}},
     "",
     ""},
    {"save_entities",
     {{"changes",
       json::array({update("m", {{"data", 5}}),
                    json{{"id", "missing"}, {"updated_at", old_base}, {"input", {{"data", 1}}}}})}},
     "",
     "ERR: change 1: Entity not found"},
    {"save_entities", {{"changes", json::array()}}, "", "[]"},
    {"save_entities",
     {{"changes", {{"id", "x"}}}},
     "",
     args_error + "invalid type: map, expected a sequence"},
    {"save_entities",
     {{"changes", json::array({update("m", {{"data", 1}}), 1})}},
     "",
     args_error + "change 1: invalid type: integer `1`, expected struct EntityChange"},
    {"get_entity_by_id", {{"id", "$m"}}, "", ""},
    {"delete_entity", {{"id", "$e"}}, "", "true"},
    {"delete_entity", {{"id", "missing"}}, "", "true"},
    {"get_entities", {{"query", {{"entity_status", "deleted"}}}}, "", ""},
    {"get_entities", {{"query", {{"entity_type", "spt_ppn"}}}}, "", ""},
    {"update_entity", {{"id", "$e"}, {"updatedAt", "@e"}, {"input", {{"data", 2}}}}, "", ""},
    {"restore_entity", {{"id", "$e"}}, "", "true"},
    {"restore_entity", {{"id", "$e"}}, "", "false"},
    {"restore_entity", {{"id", "missing"}}, "", "false"},
    {"hard_delete_entity", {{"id", "$e"}}, "", "true"},
    {"hard_delete_entity", {{"id", "$e"}}, "", "false"},
    {"get_entity_by_id", {{"id", "$e"}}, "", "null"},
    {"get_entity_history", {{"id", "$m"}}, "", ""},
    {"get_entity_history", {{"id", "$e"}}, "", ""},
    {"get_entity_history", {{"id", "missing"}}, "", "[]"},
    {"hard_delete_entity", {{"id", "$t"}}, "", "true"},
    // The children stay, listed under an id that no longer has a row.
    {"get_ticker_with_children", {{"tickerId", "$t"}}, "", ""},
    {"no_such_command", json::object(), "", "ERR: Command no_such_command not found"},
};

// Replaces "$name" texts anywhere in the arguments with the bound id.
struct Bound {
    std::map<std::string, std::string> ids;      // name -> id
    std::map<std::string, std::string> versions; // id -> updated_at last seen

    json resolve(const json& value) const {
        if (value.is_string()) {
            const auto& text = value.get_ref<const std::string&>();
            if (text.starts_with('$')) {
                return ids.at(text.substr(1));
            }
            if (text.starts_with('@')) {
                return versions.at(ids.at(text.substr(1)));
            }
            return value;
        }
        json out = value;
        if (value.is_structured()) {
            for (auto it = out.begin(); it != out.end(); ++it) {
                *it = resolve(*it);
            }
        }
        return out;
    }

    // The versions of the entities in a reply (not those inside history rows).
    void see(const json& value) {
        if (value.is_array()) {
            for (const auto& item : value) {
                see(item);
            }
        } else if (value.is_object() && value.contains("updated_at") && value.contains("id") &&
                   !value.contains("change_kind")) {
            versions[value["id"]] = value["updated_at"];
        }
    }
};

// The reply with ids, timestamps and who wrote a history row put in words
// that do not depend on the run: each id and each time becomes its number in
// order of first appearance, so equal values stay equal, and history row
// numbers (a server's sequence skips what a rolled-back save took) are left out.
class Normalizer {
public:
    std::string operator()(const std::string& reply) {
        if (reply.starts_with("ERR: ")) {
            return reply;
        }
        auto value = json::parse(reply);
        walk(value);
        return value.dump();
    }

private:
    void walk(json& value) {
        if (value.is_string()) {
            auto& text = value.get_ref<std::string&>();
            if (std::regex_match(text, uuid)) {
                text = name(ids_, text, "id");
            } else if (std::regex_match(text, time)) {
                text = name(times_, text, "time");
            }
            return;
        }
        if (value.is_object()) {
            if (value.contains("change_kind")) {
                value.erase("id");
                value["changed_by"] = "<writer>";
            }
            for (auto& [key, member] : value.items()) {
                (void)key;
                walk(member);
            }
            return;
        }
        if (value.is_array()) {
            for (auto& member : value) {
                walk(member);
            }
        }
    }
    static std::string name(std::map<std::string, std::string>& names, const std::string& text,
                            const std::string& kind) {
        auto [it, added] = names.emplace(text, "");
        if (added) {
            it->second = "<" + kind + " " + std::to_string(names.size()) + ">";
        }
        return it->second;
    }
    const std::regex uuid{"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}"};
    const std::regex time{"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?\\+00:00"};
    std::map<std::string, std::string> ids_;
    std::map<std::string, std::string> times_;
};

std::vector<std::string> run_script(AnyStore& store) {
    Bound bound;
    Normalizer normalize;
    std::vector<std::string> replies;
    for (const auto& step : script) {
        const std::string reply = store.call(step.command, bound.resolve(step.args));
        if (!reply.starts_with("ERR: ")) {
            const auto parsed = json::parse(reply);
            if (!step.bind.empty()) {
                bound.ids[step.bind] = parsed.at("id").get<std::string>();
            }
            bound.see(parsed);
        }
        replies.push_back(normalize(reply));
    }
    return replies;
}

// The same script on both stores gives the same replies, step by step.
TEST(StoreContract, BothStoresAnswerTheScriptAlike) {
    AnyStore local(StoreKind::local);
    AnyStore server(StoreKind::server);
    const auto local_replies = run_script(local);
    const auto server_replies = run_script(server);
    ASSERT_EQ(local_replies.size(), server_replies.size());
    for (std::size_t i = 0; i < script.size(); ++i) {
        EXPECT_EQ(server_replies[i], local_replies[i]) << "step " << i << ": " << script[i].command;
        if (!script[i].expect.empty()) {
            EXPECT_EQ(local_replies[i], script[i].expect) << "step " << i;
        }
    }
}

class EitherStore : public ::testing::TestWithParam<StoreKind> {};

// A statement the store refuses mid-save undoes the whole save: entities and
// history as before, the error names the change and carries the store's text.
TEST_P(EitherStore, ARefusedChangeUndoesTheWholeSave) {
    AnyStore store(GetParam());
    const auto ticker = store.ok("create_entity", creation("ticker", nullptr, 1));
    const std::string id = ticker["id"];
    const auto update = [&](const std::string&, const json& input) {
        return json{{"id", id}, {"updated_at", ticker["updated_at"]}, {"input", input}};
    };
    store.refuse_boom("refused by the store");
    const auto before = store.rows();
    EXPECT_EQ(
        store.call("save_entities",
                   {{"changes", json::array({update(id, {{"data", 2}}), creation("spt_ppn", id, 3),
                                             update(id, {{"data", "boom"}})})}}),
        "ERR: change 2: refused by the store");
    EXPECT_EQ(
        store.call("save_entities", {{"changes", json::array({creation("spt_ppn", id, 3),
                                                              creation("spt_ppn", id, "boom")})}}),
        "ERR: change 1: refused by the store");
    EXPECT_EQ(store.call(
                  "update_entity",
                  {{"id", id}, {"updatedAt", ticker["updated_at"]}, {"input", {{"data", "boom"}}}}),
              "ERR: refused by the store");
    EXPECT_EQ(store.rows(), before);
}

// The changes an import makes inside one save: a month created with its
// metadata and a month taken back (soft deleted); an unknown id undoes it all.
TEST_P(EitherStore, CreationWithMetadataAndRemovalInOneSave) {
    AnyStore store(GetParam());
    const auto ticker = store.ok("create_entity", creation("ticker", nullptr, 1));
    const auto month = store.ok("create_entity", creation("spt_ppn", ticker["id"], 2));
    const std::string parent = ticker["id"];
    const auto changes = [&](const std::string& removed) {
        return std::vector<commands::EntityChange>{
            commands::NewEntity{"spt_ppn", parent, json{{"ppn", 3}}, json{{"impor", 1}}},
            commands::EntityRemoval{removed}};
    };
    const auto before = store.rows();
    auto refused = commands::apply_entity_changes(store.state(), changes("missing"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "change 1: Entity not found");
    EXPECT_EQ(store.rows(), before);

    auto saved = commands::apply_entity_changes(store.state(), changes(month["id"]));
    ASSERT_TRUE(saved.ok()) << saved.error();
    const auto& created = saved.value()[0];
    EXPECT_EQ(created.metadata_json, std::optional<std::string>(R"({"impor":1})"));
    EXPECT_EQ(created.data_json, R"({"ppn":3})");
    EXPECT_GT(created.updated_at, created.created_at);
    EXPECT_EQ(saved.value()[1].entity_status, "deleted");
    EXPECT_EQ(store.ok("get_entity_by_id", {{"id", created.id}}),
              json::parse(commands::entity_json(created)));
    EXPECT_EQ(store.ok("get_entity_by_id", {{"id", month["id"]}})["entity_status"], "deleted");
}

INSTANTIATE_TEST_SUITE_P(Stores, EitherStore,
                         ::testing::Values(StoreKind::local, StoreKind::server), kind_name);

} // namespace
} // namespace fiskora::testing
