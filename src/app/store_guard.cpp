/*
 * Stands between a damaged store file and its opening. The check comes first; only a damaged
 * result leads to the search for a usable backup and to the user's choice. A restore moves the
 * damaged file aside before copying the backup into its place, so the copy never overwrites it.
 * Returning no value lets the start continue, and 1 ends it.
 */
#include "store_guard.hpp"

#include "host/base/logger.hpp"
#include "src/db/backup.hpp"
#include "src/db/store.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

namespace fiskora::app {
namespace fs = std::filesystem;
namespace {

// Formats the file's modification time, or the current time when stat fails. The buffer must hold
// the result and its terminating zero; the longer format used here needs 17 bytes.
std::string local_time(const fs::path& path, const char* format) {
    struct stat info {};
    const std::time_t when =
        ::stat(path.c_str(), &info) == 0 ? info.st_mtim.tv_sec : std::time(nullptr);
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// The damaged file and its journal move to "<name>.rusak-<time>" beside it.
bool move_aside(const fs::path& store, const fs::path& aside) {
    // Only the rename of the store itself decides the result.
    std::error_code ec;
    fs::rename(store, aside, ec);
    if (ec) {
        return false;
    }
    const fs::path journal = store.string() + "-journal";
    // The journal has to leave as well: SQLite could take one left beside the restored file for
    // that file's own and roll it back into it.
    if (fs::exists(journal, ec)) {
        fs::rename(journal, aside.string() + "-journal", ec);
    }
    return true;
}

} // namespace

std::optional<int> guard_store_at_start(const fs::path& folder, const AskUser& ask) {
    const fs::path store = folder / db::database_file_name;
    const auto check = db::quick_check_store(store);
    if (check.health != db::StoreHealth::damaged) {
        return std::nullopt;
    }
    const auto log = host::logger("fiskora_core::db");
    log->warn("The store {} is damaged ({}); it is not opened", store.string(), check.message);

    std::optional<db::BackupFile> newest;
    // The first backup that passes wins, so the search relies on list_backups giving the newest
    // first.
    for (const auto& file : db::list_backups(folder)) {
        if (db::check_store_file(file.path)) {
            newest = file;
            break;
        }
    }
    const std::string damaged_text = "Berkas data Fiskora rusak dan tidak dibuka:\n" +
                                     store.string() + "\n(" + check.message + ")\n\n";
    if (!newest) {
        ask({"Fiskora",
             damaged_text + "Tidak ada cadangan otomatis yang dapat dipulihkan. "
                            "Berkas ini tidak diubah.",
             {"Keluar"}});
        return 1;
    }
    // Named after the file's last change, not the moment of the restore: one modified at 14:07:09
    // gets a name ending in "T140709". Built before the question because the dialog shows it.
    const fs::path aside = store.string() + ".rusak-" + local_time(store, "%Y%m%dT%H%M%S");
    const int answer =
        ask({"Fiskora",
             damaged_text + "Cadangan otomatis terbaru: " + newest->path.filename().string() +
                 " (" + local_time(newest->path, "%d-%m-%Y %H:%M") +
                 ").\n\nPulihkan cadangan ini? Berkas yang rusak disimpan sebagai " +
                 aside.filename().string() + " dan tidak dihapus.",
             {"Pulihkan Cadangan", "Keluar"}});
    // 0 is the restore button; both "Keluar" (1) and a closed dialog (-1) end the start with the
    // file untouched.
    if (answer != 0) {
        log->info("Start ended: the damaged store was left as it is");
        return 1;
    }
    if (!move_aside(store, aside)) {
        ask({"Fiskora",
             "Berkas yang rusak tidak dapat dipindahkan: " + store.string(),
             {"Keluar"}});
        return 1;
    }
    if (auto restored = db::copy_store_file(newest->path, store); !restored) {
        std::error_code ec;
        fs::rename(aside, store, ec); // as it was: nothing lost
        ask({"Fiskora", "Pemulihan gagal: " + restored.error(), {"Keluar"}});
        return 1;
    }
    log->info("Restored the store from {}; the damaged file is kept as {}", newest->path.string(),
              aside.string());
    return std::nullopt;
}

} // namespace fiskora::app
