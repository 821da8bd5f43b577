#pragma once

#include "host/backend/desktop_services.hpp"
#include "host/base/host_op.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fiskora::host {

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
