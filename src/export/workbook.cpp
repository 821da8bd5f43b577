#include "workbook.hpp"

#include "findings_sheet.hpp"
#include "papers.hpp"

#include "host/base/private_files.hpp"

#include <xlsxwriter.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <memory>
#include <optional>

namespace fiskora::exporting {
namespace {

// Numbers are printed into the file with the C library's current LC_NUMERIC,
// which the GUI toolkit sets from the user's locale: "0,5" would break the file.
class CNumericLocale {
public:
    CNumericLocale() : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0))) {
        if (c_ != static_cast<locale_t>(0)) {
            previous_ = uselocale(c_);
        }
    }
    ~CNumericLocale() {
        if (c_ != static_cast<locale_t>(0)) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_;
    locale_t previous_ = static_cast<locale_t>(0);
};

std::string os_error(int error) {
    return std::strerror(error);
}

// Every chosen paper, the hidden ones they refer to and the findings, into
// the file at `path`: how closing it went, or nothing when it could not be made.
std::optional<lxw_error> write_papers(const std::string& path, const WorkbookInput& input) {
    CNumericLocale c_numbers;
    lxw_workbook* wb = workbook_new(path.c_str());
    if (wb == nullptr) {
        return std::nullopt;
    }
    Formats formats(wb);
    const bool want[4] = {input.includes(sheet_names[0]), input.includes(sheet_names[1]),
                          input.includes(sheet_names[2]), input.includes(sheet_names[3])};
    // The equalisation refers to both returns, the ratios to the annual return.
    const bool need_ppn = want[0] || want[2];
    const bool need_tahunan = want[1] || want[2] || want[3];
    std::optional<Sheet> ppn, tahunan, equalisasi, ratio;
    std::vector<lxw_worksheet*> shown;
    const auto add = [&](std::optional<Sheet>& sheet, std::size_t index, bool needed) {
        if (!needed) {
            return;
        }
        sheet.emplace(wb, sheet_names[index], formats);
        if (want[index]) {
            shown.push_back(sheet->ws());
        } else {
            worksheet_hide(sheet->ws());
        }
    };
    add(ppn, 0, need_ppn);
    add(tahunan, 1, need_tahunan);
    add(equalisasi, 2, want[2]);
    add(ratio, 3, want[3]);
    std::map<int, PpnPlace> ppn_places;
    std::map<int, YearCells> tahunan_cells;
    if (ppn) {
        ppn_places = write_ppn_sheet(*ppn, input, formats);
    }
    if (tahunan) {
        tahunan_cells = write_tahunan_sheet(*tahunan, input, formats);
    }
    if (equalisasi) {
        write_equalisasi_sheet(*equalisasi, input, formats, *ppn, ppn_places, *tahunan);
    }
    if (ratio) {
        write_ratio_sheet(*ratio, input, formats, *tahunan, tahunan_cells);
    }
    Sheet findings(wb, sheet_names[4], formats);
    begin_sheet(findings, input, formats, "Temuan", "Tahun " + years_text(input.years), 0);
    write_findings_rows(wb, findings.ws(), collect_findings(input), heading_row, formats.heading);
    // A hidden sheet can be neither the first tab nor the open one.
    const auto first = shown.empty() ? findings.ws() : shown.front();
    worksheet_activate(first);
    worksheet_set_first_sheet(first);
    return workbook_close(wb);
}

} // namespace

Result<Unit> write_workbook(const WorkbookInput& input, const std::filesystem::path& target) {
    const auto folder = target.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return Error{"Folder not found: " + folder.string()};
    }
    if (std::filesystem::is_directory(target, ec)) {
        return Error{"Not a file: " + target.string()};
    }
    // The temporary file is made beside the target so that the rename stays on one file system.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return Error{"Cannot write in folder " + folder.string() + ": " + os_error(errno)};
    }
    // mkstemp makes the file private; the workbook gets the usual permissions.
    ::fchmod(fd, 0666 & ~host::process_umask());
    ::close(fd);
    const auto discard = [&](std::string message) -> Result<Unit> {
        std::filesystem::remove(temp, ec);
        return Error{std::move(message)};
    };

    const auto written = write_papers(temp, input);
    if (!written) {
        return discard("Cannot create the workbook " + target.string());
    }
    if (*written != LXW_NO_ERROR) {
        return discard("Cannot write the workbook " + target.string() + ": " +
                       lxw_strerror(*written));
    }
    // On disk before it replaces the old file.
    if (const int sync_fd = ::open(temp.c_str(), O_RDONLY); sync_fd >= 0) {
        const bool synced = ::fsync(sync_fd) == 0;
        const int sync_error = errno;
        ::close(sync_fd);
        if (!synced) {
            return discard("Cannot write the workbook " + target.string() + ": " +
                           os_error(sync_error));
        }
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        return discard("Cannot replace " + target.string() + ": " + os_error(errno));
    }
    return Unit{};
}

} // namespace fiskora::exporting
