#pragma once

#include "host/base/host_op.hpp"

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

// "plugin:dialog|save" {title?, defaultName?, filters?: [{name, extensions}]} and
// "plugin:dialog|open" {title?, filters?}: the chosen path, or null when cancelled.
// The folder of the last chosen file is where the next dialog starts. With a
// `memory_file`, that folder is kept there, so the next run starts in it too.
// Asks whether an existing file may be replaced: true to replace it.
using OverwriteQuestion = std::function<bool(const std::string& path)>;

// A saved name that gets its extension added here ("laporan" -> "laporan.xlsx")
// was never seen by the dialog's own overwrite question: when that file
// exists, `ask_overwrite` asks, and a "no" shows the dialog again.
class DialogPlugin : public Plugin {
public:
    explicit DialogPlugin(FileDialogRunner runner, std::filesystem::path memory_file = {},
                          OverwriteQuestion ask_overwrite = {});
    std::string_view name() const override { return "dialog"; }
    bool handle(OpCall& call) override;

    const std::string& last_folder() const { return last_folder_; }

private:
    void remember(std::string folder);
    void show(FileDialogRequest request, std::function<void(Reply)> respond);

    FileDialogRunner runner_;
    OverwriteQuestion ask_overwrite_;
    std::filesystem::path memory_file_;
    std::string last_folder_;
};

// A saved name without one of the filter's extensions gets the first one
// ("laporan" with xlsx -> "laporan.xlsx"); any listed extension is kept as is,
// compared without regard to case.
std::string with_filter_extension(const std::string& path, const std::vector<FileFilter>& filters);

} // namespace fiskora::host
