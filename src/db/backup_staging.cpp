#include "src/db/backup.hpp"

#include "src/db/backup_files.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>

// Staged copies that a run killed in the middle of a copy left behind.
namespace fiskora::db {
namespace copies {
namespace {

// Staged copies: ".<name>.fiskora-XXXXXX" and the journals SQLite puts beside
// them; in the store's own folders also the older ".fsk….db.XXXXXX".
const std::regex staging_name(R"(\..+\.fiskora-[A-Za-z0-9]{6}(-journal|-wal|-shm)?)");
const std::regex
    older_staging_name(R"(\.+fsk[^/]*\.db\.([A-Za-z0-9]{6}\.)?[A-Za-z0-9]{6}(-journal)?)");

constexpr std::string_view staging_folders_name = "staging-folders";
constexpr std::size_t staging_folders_kept = 20;

std::vector<std::string> staging_folders(const fs::path& folder) {
    std::vector<std::string> folders;
    std::ifstream in(folder / staging_folders_name);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '/' &&
            std::find(folders.begin(), folders.end(), line) == folders.end()) {
            folders.push_back(line);
        }
    }
    return folders;
}

void write_staging_folders(const fs::path& folder, const std::vector<std::string>& folders) {
    const fs::path list = folder / staging_folders_name;
    const fs::path temp = list.string() + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const auto& line : folders) {
            out << line << '\n';
        }
    }
    std::error_code ec;
    fs::rename(temp, list, ec);
}

} // namespace

void remember_staging_folder(const fs::path& store_folder, const fs::path& target_folder) {
    std::error_code ec;
    if (fs::equivalent(target_folder, store_folder, ec) ||
        fs::equivalent(target_folder, store_folder / backups_folder_name, ec)) {
        return;
    }
    auto folders = staging_folders(store_folder);
    const std::string text = fs::absolute(target_folder).lexically_normal().string();
    if (std::find(folders.begin(), folders.end(), text) != folders.end()) {
        return;
    }
    folders.push_back(text);
    if (folders.size() > staging_folders_kept) {
        folders.erase(folders.begin());
    }
    write_staging_folders(store_folder, folders);
}

namespace {

void remove_staging_in(const fs::path& place, bool own_folder, fs::file_time_type older_than) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(place, ec)) {
        const std::string name = entry.path().filename().string();
        const bool staged = std::regex_match(name, staging_name) ||
                            (own_folder && std::regex_match(name, older_staging_name));
        std::error_code entry_ec;
        if (staged && entry.is_regular_file(entry_ec) &&
            entry.last_write_time(entry_ec) < older_than && !entry_ec) {
            fs::remove(entry.path(), entry_ec);
        }
    }
}

} // namespace
} // namespace copies

using namespace copies;

void remove_stale_temporaries(const fs::path& folder, bool holding_lock) {
    const auto now = fs::file_time_type::clock::now();
    const auto an_hour_ago = now - std::chrono::hours(1);
    // Under the folder's lock no other run can be writing a copy beside the
    // store or into its backups: whatever is staged there is a leftover.
    const auto own_limit = holding_lock ? now + std::chrono::hours(1) : an_hour_ago;
    remove_staging_in(folder, true, own_limit);
    remove_staging_in(folder / backups_folder_name, true, own_limit);
    std::vector<std::string> kept;
    for (const auto& other : staging_folders(folder)) {
        std::error_code ec;
        if (fs::is_directory(other, ec)) {
            remove_staging_in(other, false, an_hour_ago);
            kept.push_back(other);
        }
    }
    if (kept != staging_folders(folder)) {
        write_staging_folders(folder, kept);
    }
}

} // namespace fiskora::db
