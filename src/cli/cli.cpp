#include "cli.hpp"

#include "host/base/paths.hpp"
#include "src/commands/dispatcher.hpp"
#include "src/config.hpp"
#include "src/db/store.hpp"
#include "src/server/copy_store.hpp"
#include "src/server/server_store.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

namespace fiskora::cli {
namespace {

constexpr std::string_view usage_text =
    R"(usage: fiskora-cli [--db PATH | --server CONNINFO] COMMAND [JSON-ARGS]
       fiskora-cli [--db PATH] --server CONNINFO copy_store '{"to":"server"|"local"}'
       fiskora-cli --list

Runs one command of the core against a store and prints its JSON reply.

  --db PATH          the store's folder, or its fsk.db file
                     (default: the user's store, ${XDG_DATA_HOME:-$HOME/.local/share}/com.fiskora.desk)
  --server CONNINFO  the firm's PostgreSQL server instead, e.g.
                     'host=db.kantor port=5432 dbname=fiskora user=ani'; the password
                     comes from PGPASSWORD or libpq's password file, never the command line
  JSON-ARGS          the command's argument object, e.g. '{"id":"..."}' (default: {})
  --list             prints the command names
  copy_store         copies the whole local store to an empty server store ("to":"server")
                     or the server's to an empty local store ("to":"local"), then
                     checks that both hold the same number of entities and history rows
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

int run_command(DbState& state, const std::string& command, const nlohmann::json& arguments,
                std::ostream& out, std::ostream& err) {
    const auto reply = commands::dispatch(state, command, arguments);
    (reply.ok ? out : err) << reply.body << '\n';
    return reply.ok ? 0 : 1;
}

// copy_store '{"to":"server"}' or '{"to":"local"}': prints the counts copied.
int copy(db::Connection& local, server::ServerStore& remote, const nlohmann::json& arguments,
         std::ostream& out, std::ostream& err) {
    const auto to = arguments.find("to");
    if (to == arguments.end() || !to->is_string() || (*to != "server" && *to != "local")) {
        err << "copy_store needs {\"to\":\"server\"} or {\"to\":\"local\"}\n";
        return 2;
    }
    auto copied = *to == "server" ? server::copy_local_to_server(local, remote)
                                  : server::copy_server_to_local(remote, local);
    if (!copied) {
        err << copied.error() << '\n';
        return 1;
    }
    out << server::copy_counts_json(copied.value()).dump() << '\n';
    return 0;
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::filesystem::path> db_path;
    std::optional<std::string> server_info;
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
        } else if (arg == "--server") {
            if (i + 1 == args.size()) {
                return usage(err, 2);
            }
            server_info = args[++i];
        } else if (arg.starts_with("--server=")) {
            server_info = arg.substr(9);
        } else if (arg.starts_with("--")) {
            err << "unknown option: " << arg << '\n';
            return usage(err, 2);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty() || positional.size() > 2 || (db_path && db_path->empty()) ||
        (server_info && server_info->empty())) {
        return usage(err, 2);
    }

    const std::string& command = positional[0];
    const bool copying = command == "copy_store";
    if (server_info && db_path && !copying) {
        err << "--db and --server name two stores; only copy_store takes both\n";
        return usage(err, 2);
    }
    const auto& names = commands::command_names();
    if (!copying && std::find(names.begin(), names.end(), command) == names.end()) {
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

    std::shared_ptr<server::ServerStore> server_store;
    if (server_info) {
        if (auto refused = server::password_in_conninfo(*server_info)) {
            err << *refused << '\n';
            return 2;
        }
        auto opened = server::ServerStore::open(*server_info, db::origin_cli);
        if (!opened) {
            err << "Failed to open the server store: " << opened.error() << '\n';
            return 1;
        }
        server_store = std::move(opened).value();
        if (!copying) {
            DbState state(server_store);
            return run_command(state, command, arguments, out, err);
        }
    } else if (copying) {
        err << "copy_store needs --server\n";
        return usage(err, 2);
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
    if (copying) {
        return copy(connection.value(), *server_store, arguments, out, err);
    }
    DbState state(std::move(connection.value()));
    return run_command(state, command, arguments, out, err);
}

} // namespace fiskora::cli
