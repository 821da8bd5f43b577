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
#include <variant>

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

// What the command line names: at most two stores, the command and its argument text.
struct Invocation {
    std::optional<std::filesystem::path> db_path;
    std::optional<std::string> server_info;
    std::vector<std::string> positional; // the command, then its argument text if any
};

// Reads the options, or the exit status when the run ends here: after the
// help or the list, or on a usage error.
std::variant<Invocation, int> read_options(const std::vector<std::string>& args, std::ostream& out,
                                           std::ostream& err) {
    Invocation invocation;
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
            invocation.db_path = args[++i];
        } else if (arg.starts_with("--db=")) {
            invocation.db_path = arg.substr(5);
        } else if (arg == "--server") {
            if (i + 1 == args.size()) {
                return usage(err, 2);
            }
            invocation.server_info = args[++i];
        } else if (arg.starts_with("--server=")) {
            invocation.server_info = arg.substr(9);
        } else if (arg.starts_with("--")) {
            err << "unknown option: " << arg << '\n';
            return usage(err, 2);
        } else {
            invocation.positional.push_back(arg);
        }
    }
    const auto& [db_path, server_info, positional] = invocation;
    if (positional.empty() || positional.size() > 2 || (db_path && db_path->empty()) ||
        (server_info && server_info->empty())) {
        return usage(err, 2);
    }
    return invocation;
}

// The command's argument object, or the exit status when the command is
// unknown, its arguments are not an object, or it names two stores.
std::variant<nlohmann::json, int> read_arguments(const Invocation& invocation, bool copying,
                                                 std::ostream& err) {
    const std::string& command = invocation.positional[0];
    if (invocation.server_info && invocation.db_path && !copying) {
        err << "--db and --server name two stores; only copy_store takes both\n";
        return usage(err, 2);
    }
    const auto& names = commands::command_names();
    if (!copying && std::find(names.begin(), names.end(), command) == names.end()) {
        err << "Command " << command << " not found\n";
        return 1;
    }
    if (invocation.positional.size() < 2) {
        return nlohmann::json::object();
    }
    auto parsed = parse_arguments(invocation.positional[1]);
    if (!parsed) {
        err << parsed.error() << '\n';
        return usage(err, 2);
    }
    return std::move(parsed.value());
}

std::variant<std::shared_ptr<server::ServerStore>, int> open_server(const std::string& info,
                                                                    std::ostream& err) {
    if (auto refused = server::password_in_conninfo(info)) {
        err << *refused << '\n';
        return 2;
    }
    auto opened = server::ServerStore::open(info, db::origin_cli);
    if (!opened) {
        err << "Failed to open the server store: " << opened.error() << '\n';
        return 1;
    }
    return std::move(opened).value();
}

// The local store's folder: --db's, else the user's; nullopt when the user's has no place.
std::optional<std::filesystem::path> local_folder(const Invocation& invocation, std::ostream& err) {
    if (invocation.db_path) {
        return store_folder(*invocation.db_path);
    }
    auto data_dir = host::app_data_dir(config::identifier);
    if (!data_dir) {
        err << "Failed to get app data dir: " << data_dir.error() << '\n';
        return std::nullopt;
    }
    return data_dir.value();
}

// The store folder's lock, held while a restore runs.
struct LockHolder {
    int fd = -1;
    LockHolder() = default;
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// A restore renames a new file over the store: the program, which keeps its
// connection open, would go on with the old one. So a restore (not a check
// alone) runs only with the folder's lock; the exit status when it cannot.
std::optional<int> lock_for_restore(const std::string& command, const nlohmann::json& arguments,
                                    const std::filesystem::path& folder, LockHolder& lock,
                                    std::ostream& err) {
    const auto check_only = arguments.find("checkOnly");
    if (command != "restore_store" ||
        (check_only != arguments.end() && check_only->is_boolean() && check_only->get<bool>())) {
        return std::nullopt;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return std::nullopt;
    }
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
    return std::nullopt;
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto options = read_options(args, out, err);
    if (const int* status = std::get_if<int>(&options)) {
        return *status;
    }
    const auto& invocation = std::get<Invocation>(options);
    const std::string& command = invocation.positional[0];
    const bool copying = command == "copy_store";
    auto read = read_arguments(invocation, copying, err);
    if (const int* status = std::get_if<int>(&read)) {
        return *status;
    }
    const auto& arguments = std::get<nlohmann::json>(read);

    std::shared_ptr<server::ServerStore> server_store;
    if (invocation.server_info) {
        auto opened = open_server(*invocation.server_info, err);
        if (const int* status = std::get_if<int>(&opened)) {
            return *status;
        }
        server_store = std::get<std::shared_ptr<server::ServerStore>>(std::move(opened));
        if (!copying) {
            DbState state(server_store);
            return run_command(state, command, arguments, out, err);
        }
    } else if (copying) {
        err << "copy_store needs --server\n";
        return usage(err, 2);
    }

    const auto folder = local_folder(invocation, err);
    if (!folder) {
        return 1;
    }
    LockHolder lock;
    if (const auto refused = lock_for_restore(command, arguments, *folder, lock, err)) {
        return *refused;
    }
    auto connection = db::open_store(*folder, db::origin_cli);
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
