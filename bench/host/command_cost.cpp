// The native side of one bridge round trip, without the web view: the host's
// routing (envelope parsing, dispatch, reply hand-over) and the core command
// behind the bench's 1 MiB reply. bench.mjs measures the whole round trip in
// the page; the difference is WebKit's message passing and the page's parse.
#include "host/platform/bridge.hpp"
#include "src/commands/dispatcher.hpp"
#include "src/db/store.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

nlohmann::json big_document() {
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < 9000; ++i) {
        rows.push_back({{"i", i},
                        {"name", "row " + std::to_string(i)},
                        {"amount", i * 1000.5},
                        {"note", std::string(60, 'x')}});
    }
    return {{"rows", std::move(rows)}};
}

struct Store {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fiskora-bench-" + std::to_string(::getpid()));
    std::unique_ptr<fiskora::DbState> state;
    std::string big_id;

    Store() {
        auto connection = fiskora::db::open_store(folder);
        if (!connection) {
            throw std::runtime_error(connection.error());
        }
        state = std::make_unique<fiskora::DbState>(std::move(connection).value());
        auto created = fiskora::commands::dispatch(
            *state, "create_entity",
            {{"input", {{"entity_type", "bench"}, {"data", big_document()}}}});
        big_id = nlohmann::json::parse(created.body).at("id").get<std::string>();
    }
    ~Store() { std::filesystem::remove_all(folder); }
};

Store& store() {
    static Store s;
    return s;
}

void BM_CoreGetEntity1MiB(benchmark::State& st) {
    const nlohmann::json args{{"id", store().big_id}};
    for (auto _ : st) {
        auto reply = fiskora::commands::dispatch(*store().state, "get_entity_by_id", args);
        benchmark::DoNotOptimize(reply.body.data());
        st.counters["bytes"] = static_cast<double>(reply.body.size());
    }
}
BENCHMARK(BM_CoreGetEntity1MiB)->Unit(benchmark::kMillisecond);

// The host's share: a message routed to a command whose 1 MiB answer is ready.
void BM_BridgeRouting1MiB(benchmark::State& st) {
    const std::string answer = nlohmann::json(big_document()).dump();
    fiskora::host::PluginRegistry plugins;
    fiskora::host::Bridge bridge(
        [&](std::string_view, const nlohmann::json&) {
            return fiskora::host::Reply::success(answer);
        },
        plugins, [](std::int64_t, std::string) {});
    const std::string message = R"({"cmd":"get_entity_by_id","args":{"id":"x"},"channel":null})";
    for (auto _ : st) {
        bridge.handle(message, [](fiskora::host::Reply r) { benchmark::DoNotOptimize(r.body); });
    }
}
BENCHMARK(BM_BridgeRouting1MiB)->Unit(benchmark::kMicrosecond);

void BM_CoreGreet(benchmark::State& st) {
    const nlohmann::json args{{"name", "x"}};
    for (auto _ : st) {
        benchmark::DoNotOptimize(fiskora::commands::dispatch(*store().state, "greet", args));
    }
}
BENCHMARK(BM_CoreGreet)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
