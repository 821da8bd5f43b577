#include "firm_settings.hpp"

#include "host/base/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fiskora::server {
namespace fs = std::filesystem;
namespace {

// A libpq connection value in single quotes, with \ and ' escaped.
std::string conninfo_value(std::string_view value) {
    std::string out = "'";
    for (const char c : value) {
        if (c == '\\' || c == '\'') {
            out += '\\';
        }
        out += c;
    }
    return out + "'";
}

Result<std::string> text_field(const nlohmann::json& value, const char* key, std::string fallback,
                               const char* label) {
    const auto found = value.find(key);
    if (found == value.end() || found->is_null()) {
        return fallback;
    }
    if (!found->is_string()) {
        return Error{std::string(label) + " harus berupa teks."};
    }
    return found->get<std::string>();
}

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

Result<FirmSettings> parse_firm_settings(const nlohmann::json& value, bool need_server) {
    if (!value.is_object()) {
        return Error{"Pengaturan Mode Kantor tidak dapat dibaca."};
    }
    FirmSettings settings;
    struct Text {
        const char* key;
        std::string* target;
        const char* label;
    };
    const std::array<Text, 5> texts = {{{"mode", &settings.mode, "Mode"},
                                        {"server", &settings.server, "Alamat server"},
                                        {"database", &settings.database, "Nama database"},
                                        {"user", &settings.user, "Nama pengguna"},
                                        {"tls", &settings.tls, "Koneksi aman"}}};
    for (const auto& [key, target, label] : texts) {
        auto text = text_field(value, key, *target, label);
        if (!text) {
            return Error{text.error()};
        }
        *target = trimmed(std::move(text).value());
    }
    if (const auto port = value.find("port"); port != value.end() && !port->is_null()) {
        if (!port->is_number_integer() || port->get<long long>() < 1 ||
            port->get<long long>() > 65535) {
            return Error{std::string("Port harus bilangan bulat antara 1 dan 65535.")};
        }
        settings.port = port->get<int>();
    }
    if (!need_server && settings.mode != "local" && settings.mode != "server") {
        return Error{std::string("Mode harus \"local\" atau \"server\".")};
    }
    if (settings.tls != "prefer" && settings.tls != "require" && settings.tls != "verify-full") {
        return Error{
            std::string("Koneksi aman harus \"prefer\", \"require\" atau \"verify-full\".")};
    }
    if (need_server || settings.mode == "server") {
        for (const auto& [key, target, label] : texts) {
            if (target->empty() && std::string_view(key) != "mode") {
                return Error{std::string(label) + " wajib diisi."};
            }
        }
    }
    return settings;
}

nlohmann::json firm_settings_json(const FirmSettings& settings) {
    return {{"mode", settings.mode},         {"server", settings.server}, {"port", settings.port},
            {"database", settings.database}, {"user", settings.user},     {"tls", settings.tls}};
}

Result<FirmSettings> load_firm_settings(const fs::path& file) {
    std::ifstream in(file);
    if (!in) {
        if (errno == ENOENT) {
            return FirmSettings{};
        }
        return Error{"cannot read " + file.string() + ": " + std::strerror(errno)};
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) {
        return Error{file.string() + " is not valid JSON"};
    }
    auto settings = parse_firm_settings(parsed, false);
    if (!settings) {
        return Error{file.string() + ": " + settings.error()};
    }
    return settings;
}

Result<Unit> save_firm_settings(const fs::path& file, const FirmSettings& settings) {
    const auto folder = file.parent_path();
    // The folder tells who works on which server: the user's alone, like the data folder.
    if (const auto ec = host::make_private_folder(folder)) {
        return Error{"cannot create " + folder.string() + ": " + ec.message()};
    }
    const std::string body = firm_settings_json(settings).dump(2) + "\n";
    const fs::path temporary = file.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Error{"cannot write " + temporary.string() + ": " + std::strerror(errno)};
    }
    // A file left there by an earlier run keeps its mode through O_CREAT.
    bool written = ::fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    while (written && done < body.size()) {
        const auto n = ::write(fd, body.data() + done, body.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        written = n > 0;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    const int saved_errno = errno;
    written = written && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        const std::string reason = std::strerror(written ? errno : saved_errno);
        ::unlink(temporary.c_str());
        return Error{"cannot write " + file.string() + ": " + reason};
    }
    return Unit{};
}

std::string firm_conninfo(const FirmSettings& settings, int connect_timeout_seconds) {
    return "host=" + conninfo_value(settings.server) + " port=" + std::to_string(settings.port) +
           " dbname=" + conninfo_value(settings.database) +
           " user=" + conninfo_value(settings.user) + " sslmode=" + settings.tls +
           " connect_timeout=" + std::to_string(connect_timeout_seconds);
}

} // namespace fiskora::server
