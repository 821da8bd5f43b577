#include "file_dialog.hpp"

#include "gobject_ptr.hpp"

#include <utility>

namespace fiskora::host::webkitgtk {
namespace {

struct PendingDialog {
    GtkFileChooserNative* dialog;
    std::function<void(std::optional<std::string>)> done;
};

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const auto& filter : filters) {
        auto* gtk_filter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
        for (const auto& extension : filter.extensions) {
            // Patterns are case-sensitive; a name typed as .XLSX must still show.
            std::string pattern = "*.";
            for (const char c : extension) {
                const auto lo = static_cast<char>(g_ascii_tolower(c));
                const auto up = static_cast<char>(g_ascii_toupper(c));
                pattern += lo == up ? std::string(1, c) : std::string{'[', lo, up, ']'};
            }
            gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
        }
        gtk_file_chooser_add_filter(chooser, gtk_filter); // takes the floating reference
    }
}

void on_response(GtkNativeDialog* native, gint response, gpointer data) {
    auto* pending = static_cast<PendingDialog*>(data);
    std::optional<std::string> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        GCharPtr file(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native)));
        if (file) {
            chosen = std::string(file.get());
        }
    }
    auto done = std::move(pending->done);
    g_object_unref(pending->dialog);
    delete pending;
    done(std::move(chosen));
}

} // namespace

FileDialogRunner file_dialog_runner(GtkWindow* parent) {
    return [parent](const FileDialogRequest& request,
                    std::function<void(std::optional<std::string>)> done) {
        const bool saving = request.kind == FileDialogKind::save;
        auto* native = gtk_file_chooser_native_new(request.title.c_str(), parent,
                                                   saving ? GTK_FILE_CHOOSER_ACTION_SAVE
                                                          : GTK_FILE_CHOOSER_ACTION_OPEN,
                                                   saving ? "_Simpan" : "_Buka", "_Batal");
        auto* chooser = GTK_FILE_CHOOSER(native);
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        if (saving) {
            gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        }
        if (!request.start_folder.empty()) {
            gtk_file_chooser_set_current_folder(chooser, request.start_folder.c_str());
        }
        if (saving && !request.default_name.empty()) {
            gtk_file_chooser_set_current_name(chooser, request.default_name.c_str());
        }
        add_filters(chooser, request.filters);
        auto* pending = new PendingDialog{native, std::move(done)};
        g_signal_connect(native, "response", G_CALLBACK(on_response), pending);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
    };
}

} // namespace fiskora::host::webkitgtk
