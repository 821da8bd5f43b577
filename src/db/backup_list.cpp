#include "src/db/backup.hpp"

#include "src/db/backup_files.hpp"
#include "src/db/ids.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <set>

// The automatic backups in the backups folder: listed newest first, and the
// old ones pruned.
namespace fiskora::db {

using namespace copies;

std::string file_time_text(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return format_timestamp(info.st_mtim.tv_sec, 0);
}

std::vector<BackupFile> list_backups(const fs::path& folder) {
    std::vector<BackupFile> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder / backups_folder_name, ec)) {
        const std::string name = entry.path().filename().string();
        const bool daily = std::regex_match(name, daily_name());
        if (!entry.is_regular_file(ec) ||
            (!daily && !std::regex_match(name, before_restore_name()))) {
            continue;
        }
        files.push_back({entry.path(), file_time_text(entry.path()), entry.file_size(ec),
                         daily ? "daily" : "before_restore"});
    }
    std::sort(files.begin(), files.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.time != b.time ? a.time > b.time : a.path.filename() > b.path.filename();
    });
    return files;
}

void prune_backups(const fs::path& backups_folder) {
    std::vector<std::pair<std::string, fs::path>> dailies; // (day, path)
    std::vector<fs::path> before_restore;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(backups_folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, daily_name())) {
            dailies.emplace_back(name.substr(4, 10), entry.path());
        } else if (std::regex_match(name, before_restore_name())) {
            before_restore.push_back(entry.path());
        }
    }
    std::sort(dailies.rbegin(), dailies.rend());
    std::set<std::string> weeks;
    for (std::size_t i = 0; i < dailies.size(); ++i) {
        if (i < 7) {
            continue;
        }
        // ISO week of the day: the newest backup of each of 4 weeks stays.
        std::tm day{};
        strptime(dailies[i].first.c_str(), "%Y-%m-%d", &day);
        day.tm_hour = 12;
        std::mktime(&day);
        char week[16];
        std::strftime(week, sizeof week, "%G-%V", &day);
        if (weeks.size() < 4 && weeks.insert(week).second) {
            continue;
        }
        fs::remove(dailies[i].second, ec);
    }
    // Copies taken before a restore go by age, never by count: several
    // restores in a row must not push out the copy of the day's work. The
    // newest stays whatever its age.
    std::sort(before_restore.rbegin(), before_restore.rend());
    const auto oldest_kept = fs::file_time_type::clock::now() - before_restore_kept_for;
    for (std::size_t i = 1; i < before_restore.size(); ++i) {
        const auto written = fs::last_write_time(before_restore[i], ec);
        if (!ec && written < oldest_kept) {
            fs::remove(before_restore[i], ec);
        }
    }
}

} // namespace fiskora::db
