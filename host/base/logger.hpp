#pragma once

#include <spdlog/logger.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fiskora::host {

// Opens the two local outputs: standard output and the size-limited file
// "<product>.log" in log_dir (created when missing). Every record, trace and
// above, of every target goes to both.
void init_logging(const std::filesystem::path& log_dir, std::string_view product_name);

// The logger of one target ("fiskora_core", "fiskora_core::db",
// "fiskora_core::commands", others on demand). Loggers made before
// init_logging receive its outputs too.
std::shared_ptr<spdlog::logger> logger(std::string_view target);

// Third output: every record is handed to the forwarder from a background
// thread, never on the caller's stack. level: 1 trace .. 5 error. An empty
// function disconnects it; records made while none is set are dropped.
void set_log_forwarder(std::function<void(std::string message, int level)> forwarder);

// The page event's payload: {"message": ..., "level": n}.
std::string log_event_payload(std::string_view message, int level);

// 1 trace, 2 debug, 3 info, 4 warn, 5 error (critical counts as error).
int log_level_number(spdlog::level::level_enum level);

// The line form of standard output and the file:
// "[2026-04-10][02:13:23][fiskora_core][INFO] message", in UTC.
std::unique_ptr<spdlog::formatter> make_line_formatter();

// Adds one more output to every logger, present and future (tests and tools).
void add_log_sink(spdlog::sink_ptr sink);
void remove_log_sink(const spdlog::sink_ptr& sink);

} // namespace fiskora::host
