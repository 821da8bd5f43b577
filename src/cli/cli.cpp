#include "cli.hpp"

#include "host/base/paths.hpp"
#include "src/commands/dispatcher.hpp"
#include "src/config.hpp"
#include "src/db/store.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

namespace fiskora::cli {
namespace {

constexpr std::string_view usage_text =
    R"(usage: fiskora-cli [--db PATH] COMMAND [JSON-ARGS]
       fiskora-cli --list

Runs one command of the core against a store and prints its JSON reply.

  --db PATH   the store's folder, or its fsk.db file
              (default: the user's store, ${XDG_DATA_HOME:-$HOME/.local/share}/com.fiskora.desk)
  JSON-ARGS   the command's argument object, e.g. '{"id":"..."}' (default: {})
  --list      prints the command names
)";

int usage(std::ostream& stream, int status) {
    stream << usage_text;
    return status;
}

// The folder that open_store wants: PATH itself, or the folder of PATH when it
// names the fsk.db file.
std::filesystem::path store_folder(const std::filesystem::path& path) {
    if (path.filename() == db::database_file_name && !std::filesystem::is_directory(path)) {
        return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    }
    return path;
}

// The argument object, or why the text is not one: the parser's own reason
// and position for text that is not JSON.
Result<nlohmann::json> parse_arguments(const std::string& text) {
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // what() is "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
        std::string_view reason = e.what();
        if (const auto end = reason.find("] ");
            reason.starts_with("[json.") && end != reason.npos) {
            reason.remove_prefix(end + 2);
        }
        return Error{"JSON-ARGS is not valid JSON: " + std::string(reason)};
    }
    if (!parsed.is_object()) {
        return Error{"JSON-ARGS must be a JSON object, e.g. '{\"id\":\"...\"}'"};
    }
    return parsed;
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::filesystem::path> db_path;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            return usage(out, 0);
        }
        if (arg == "--list") {
            for (const auto name : commands::command_names()) {
                out << name << '\n';
            }
            return 0;
        }
        if (arg == "--db") {
            if (i + 1 == args.size()) {
                return usage(err, 2);
            }
            db_path = args[++i];
        } else if (arg.starts_with("--db=")) {
            db_path = arg.substr(5);
        } else if (arg.starts_with("--")) {
            err << "unknown option: " << arg << '\n';
            return usage(err, 2);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty() || positional.size() > 2 || (db_path && db_path->empty())) {
        return usage(err, 2);
    }

    const std::string& command = positional[0];
    const auto& names = commands::command_names();
    if (std::find(names.begin(), names.end(), command) == names.end()) {
        err << "Command " << command << " not found\n";
        return 1;
    }
    nlohmann::json arguments = nlohmann::json::object();
    if (positional.size() == 2) {
        auto parsed = parse_arguments(positional[1]);
        if (!parsed) {
            err << parsed.error() << '\n';
            return usage(err, 2);
        }
        arguments = std::move(parsed.value());
    }

    std::filesystem::path folder;
    if (db_path) {
        folder = store_folder(*db_path);
    } else {
        auto data_dir = host::app_data_dir(config::identifier);
        if (!data_dir) {
            err << "Failed to get app data dir: " << data_dir.error() << '\n';
            return 1;
        }
        folder = data_dir.value();
    }
    // A restore renames a new file over the store: the program, which keeps
    // its connection open, would go on with the old one. Only with the lock.
    struct LockHolder {
        int fd = -1;
        ~LockHolder() {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } lock;
    const auto check_only = arguments.find("checkOnly");
    if (command == "restore_store" &&
        !(check_only != arguments.end() && check_only->is_boolean() && check_only->get<bool>())) {
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) {
            auto held = db::try_lock_store_folder(folder);
            if (!held) {
                err << "Cannot restore: " << held.error() << '\n';
                return 1;
            }
            if (held.value() < 0) {
                err << "Cannot restore: Fiskora is running on " << folder.string()
                    << ". Restore from its Data page, or close it and run this command again\n";
                return 1;
            }
            lock.fd = held.value();
        }
    }
    auto connection = db::open_store(folder, db::origin_cli);
    if (!connection) {
        err << "Failed to initialize database: " << connection.error() << '\n';
        return 1;
    }
    DbState state(std::move(connection.value()));
    const auto reply = commands::dispatch(state, command, arguments);
    (reply.ok ? out : err) << reply.body << '\n';
    return reply.ok ? 0 : 1;
}

} // namespace fiskora::cli
