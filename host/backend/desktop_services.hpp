#pragma once

// The desktop's services a backend reaches for the host: file dialogs, the
// printer and the system's default handlers. The host's plugins
// (host/platform) wrap them for the page.

#include "host/base/result.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fiskora::host {

// One entry of a dialog's type list: "Excel" with {"xlsx"}.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions; // without the dot
};

enum class FileDialogKind { save, open };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::open;
    std::string title;
    std::string default_name; // save only
    std::string start_folder; // empty: the dialog's own choice
    std::vector<FileFilter> filters;
};

// Shows the desktop's file dialog without blocking the event loop and calls
// `done` once on the main thread: the chosen absolute path, or nothing when
// the user cancelled. The backend supplies it.
using FileDialogRunner = std::function<void(const FileDialogRequest& request,
                                            std::function<void(std::optional<std::string>)> done)>;

// The page's print: through the system print dialog, or straight into a PDF
// file. Each calls `done` once on the main thread with "" on success or the
// failure text. `printed` of the dialog tells whether the user started
// printing (false: cancelled); `default_name` is the file name the dialog
// offers for printing to a file. The backend supplies both.
struct Printer {
    std::function<void(const std::string& default_name,
                       std::function<void(std::string error, bool printed)> done)>
        with_dialog;
    std::function<void(const std::string& pdf_path, std::function<void(std::string error)> done)>
        to_pdf;
};

// The margins, in millimetres, of the A4 landscape page the printer prints on.
inline constexpr double print_margin_mm = 10.0;

// The system's default handlers, as the backend reaches them.
class SystemOpener {
public:
    virtual ~SystemOpener() = default;
    // "" on success, else the failure text.
    virtual std::string open_uri(const std::string& uri) = 0;
    // The escaped file: address of an absolute path.
    virtual Result<std::string> file_uri(const std::filesystem::path& path) const = 0;
};

} // namespace fiskora::host
