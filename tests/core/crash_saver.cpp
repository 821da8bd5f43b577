// The victim of the crash test: saves twelve monthly documents with
// save_entities, over and over, until it is killed. Every save writes the
// same generation number into all twelve, so a reader can tell a save that
// was applied in part. After each save that the core reported as done it
// writes the generation to standard output.
//
// usage: fiskora_crash_saver FOLDER

#include "src/commands/dispatcher.hpp"
#include "src/db/db_state.hpp"
#include "src/db/store.hpp"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <iostream>
#include <string>

namespace {

using nlohmann::json;

constexpr int months = 12;

json month_document(int month, long generation) {
    // Sized like the page's monthly working paper (about 1.5 KB stored).
    json doc = {{"masa_pajak", "Bulan " + std::to_string(month)}, {"generation", generation}};
    for (int row = 0; row < 20; ++row) {
        doc["baris_" + std::to_string(row)] = {{"dpp", 1000.5 * row + generation},
                                               {"ppn", 110.25 * row + generation}};
    }
    return doc;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fiskora_crash_saver FOLDER\n";
        return 2;
    }
    auto connection = fiskora::db::open_store(argv[1]);
    if (!connection) {
        std::cerr << connection.error() << '\n';
        return 1;
    }
    fiskora::DbState state(std::move(connection.value()));
    using fiskora::commands::dispatch;

    auto listed = dispatch(state, "get_all_entities_by_type", {{"entityType", "crash_month"}});
    json existing = json::parse(listed.body);
    long generation = 0;
    std::vector<std::string> ids;
    if (existing.empty()) {
        json changes = json::array();
        for (int month = 0; month < months; ++month) {
            changes.push_back(
                {{"input", {{"entity_type", "crash_month"}, {"data", month_document(month, 0)}}}});
        }
        auto created = dispatch(state, "save_entities", {{"changes", changes}});
        if (!created.ok) {
            std::cerr << created.body << '\n';
            return 1;
        }
        existing = json::parse(created.body);
    } else {
        generation = json::parse(existing[0]["data_json"].get<std::string>())["generation"];
    }
    for (const auto& entity : existing) {
        ids.push_back(entity["id"]);
    }

    for (;;) {
        ++generation;
        json changes = json::array();
        for (int month = 0; month < months; ++month) {
            changes.push_back(
                {{"id", ids[month]}, {"input", {{"data", month_document(month, generation)}}}});
        }
        auto saved = dispatch(state, "save_entities", {{"changes", changes}});
        if (!saved.ok) {
            std::cerr << saved.body << '\n';
            return 1;
        }
        const std::string line = std::to_string(generation) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) {
            return 1;
        }
    }
}
