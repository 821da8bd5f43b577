#include "src/import/import_file.hpp"

#include "src/commands/repository.hpp"

#include <fstream>

namespace fiskora::importing {

Result<std::string> read_import_file(const std::filesystem::path& path, const std::string& name,
                                     std::uintmax_t max_bytes) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        return Error{name + ": berkas tidak ditemukan"};
    }
    if (!std::filesystem::is_regular_file(status)) {
        return Error{name + ": bukan berkas biasa"};
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return Error{name + ": ukuran berkas tidak dapat dibaca"};
    }
    if (size > max_bytes) {
        return Error{name + ": berkas terlalu besar (" + std::to_string(size >> 20) +
                     " MB); paling besar " + std::to_string(max_bytes >> 20) + " MB, tidak dibaca"};
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return Error{name + ": berkas tidak dapat dibuka"};
    }
    // Read no more than the limit even when the file grows meanwhile.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    if (bytes.empty()) {
        return Error{name + ": berkas kosong"};
    }
    return bytes;
}

Result<commands::Entity> active_client(DbState& state, const std::string& ticker_id) {
    auto ticker = commands::find_entity(state, ticker_id);
    if (!ticker) {
        return Error{ticker.error()};
    }
    if (!ticker.value() || ticker.value()->entity_type != "ticker" ||
        ticker.value()->entity_status != "active") {
        return Error{"Ticker not found: " + ticker_id};
    }
    return std::move(*ticker.value());
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == text.npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string quoted(std::string_view text) {
    constexpr std::size_t shown = 40;
    return "\"" + std::string(text.substr(0, shown)) + (text.size() > shown ? "…" : "") + "\"";
}

} // namespace fiskora::importing
