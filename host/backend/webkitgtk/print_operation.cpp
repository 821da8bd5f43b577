#include "print_operation.hpp"

#include "gobject_ptr.hpp"

#include <gtk/gtkunixprint.h>

#include <memory>
#include <utility>

namespace fiskora::host::webkitgtk {
namespace {

GtkPageSetup* a4_landscape() {
    auto* setup = gtk_page_setup_new();
    auto* paper = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
    gtk_paper_size_free(paper);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_LANDSCAPE);
    // The page lays out its sheets for exactly these margins.
    gtk_page_setup_set_top_margin(setup, print_margin_mm, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup, print_margin_mm, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(setup, print_margin_mm, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup, print_margin_mm, GTK_UNIT_MM);
    return setup;
}

// One running operation: its outcome is kept until "finished", which WebKit
// also emits after "failed".
struct Job {
    std::string error;
    std::function<void(std::string)> done;
};

WebKitPrintOperation* new_operation(WebKitWebView* view, GtkPrintSettings* settings,
                                    std::function<void(std::string)> done) {
    auto* op = webkit_print_operation_new(view);
    GObjectPtr<GtkPageSetup> setup(a4_landscape());
    webkit_print_operation_set_page_setup(op, setup.get());
    webkit_print_operation_set_print_settings(op, settings);
    // The job lives as long as the operation.
    g_object_set_data_full(G_OBJECT(op), "fiskora-job", new Job{{}, std::move(done)},
                           [](gpointer data) { delete static_cast<Job*>(data); });
    g_signal_connect(op, "failed", G_CALLBACK(+[](WebKitPrintOperation* self, GError* error) {
                         auto* job =
                             static_cast<Job*>(g_object_get_data(G_OBJECT(self), "fiskora-job"));
                         job->error = error != nullptr ? error->message : "Printing failed";
                     }),
                     nullptr);
    g_signal_connect(op, "finished", G_CALLBACK(+[](WebKitPrintOperation* self) {
                         auto* job =
                             static_cast<Job*>(g_object_get_data(G_OBJECT(self), "fiskora-job"));
                         auto finished = std::move(job->done);
                         auto error = std::move(job->error);
                         g_object_unref(self);
                         finished(std::move(error));
                     }),
                     nullptr);
    return op;
}

// Offers `name` in the folder of the last file printed, or the documents folder.
void offer_file_name(GtkPrintSettings* settings, const std::string& name) {
    if (name.empty()) {
        return;
    }
    std::string folder;
    if (const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI)) {
        GCharPtr path(g_filename_from_uri(uri, nullptr, nullptr));
        if (path) {
            GCharPtr dir(g_path_get_dirname(path.get()));
            folder = dir.get();
        }
    }
    if (folder.empty()) {
        const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
        folder = documents != nullptr ? documents : g_get_home_dir();
    }
    GCharPtr path(g_build_filename(folder.c_str(), name.c_str(), nullptr));
    GCharPtr uri(g_filename_to_uri(path.get(), nullptr, nullptr));
    if (uri) {
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    }
}

} // namespace

void complete_file_output(GtkPrintSettings* settings, bool file_printer) {
    // The dialog hands back the file printer's settings without a format, and
    // WebKit then prints landscape pages blank. The file's name tells the format.
    if (!file_printer ||
        gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT) != nullptr) {
        return;
    }
    const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    const bool postscript =
        uri != nullptr && (g_str_has_suffix(uri, ".ps") || g_str_has_suffix(uri, ".PS"));
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT,
                           postscript ? "ps" : "pdf");
}

Printer view_printer(WebKitWebView* view, GtkWindow* parent) {
    Printer printer;
    printer.to_pdf = [view](const std::string& pdf_path, std::function<void(std::string)> done) {
        GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
        // The file printer's name is translated with the user's language.
        gtk_print_settings_set_printer(settings.get(), g_dgettext("gtk30", "Print to File"));
        GCharPtr uri(g_filename_to_uri(pdf_path.c_str(), nullptr, nullptr));
        if (!uri) {
            done("Not a valid file path: " + pdf_path);
            return;
        }
        gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
        gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        webkit_print_operation_print(new_operation(view, settings.get(), std::move(done)));
    };
    // The dialog's choices of the last print are offered again, as printers do.
    auto last = std::make_shared<GObjectPtr<GtkPrintSettings>>(gtk_print_settings_new());
    printer.with_dialog = [view, parent, last](const std::string& default_name,
                                               std::function<void(std::string, bool)> done) {
        auto* dialog = GTK_PRINT_UNIX_DIALOG(gtk_print_unix_dialog_new("Cetak", parent));
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        gtk_print_unix_dialog_set_manual_capabilities(
            dialog, static_cast<GtkPrintCapabilities>(
                        GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES |
                        GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_REVERSE |
                        GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_GENERATE_PDF |
                        GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT));
        GObjectPtr<GtkPageSetup> setup(a4_landscape());
        gtk_print_unix_dialog_set_page_setup(dialog, setup.get());
        GObjectPtr<GtkPrintSettings> offered(gtk_print_settings_copy(last->get()));
        offer_file_name(offered.get(), default_name);
        gtk_print_unix_dialog_set_settings(dialog, offered.get());

        struct Request {
            WebKitWebView* view;
            std::shared_ptr<GObjectPtr<GtkPrintSettings>> last;
            std::function<void(std::string, bool)> done;
        };
        auto* request = new Request{view, last, std::move(done)};
        // Answered from the event loop: the page's message returns at once and
        // the dialog does not run a loop of its own inside it.
        g_signal_connect(
            dialog, "response", G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
                std::unique_ptr<Request> req(static_cast<Request*>(data));
                auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(self);
                if (response != GTK_RESPONSE_OK) {
                    gtk_widget_destroy(GTK_WIDGET(self));
                    req->done("", false);
                    return;
                }
                GObjectPtr<GtkPrintSettings> chosen(
                    gtk_print_unix_dialog_get_settings(unix_dialog));
                auto* printer = gtk_print_unix_dialog_get_selected_printer(unix_dialog);
                complete_file_output(chosen.get(),
                                     printer != nullptr && gtk_printer_is_virtual(printer));
                *req->last = GObjectPtr<GtkPrintSettings>(gtk_print_settings_copy(chosen.get()));
                gtk_widget_destroy(GTK_WIDGET(self));
                auto shared =
                    std::make_shared<std::function<void(std::string, bool)>>(std::move(req->done));
                webkit_print_operation_print(
                    new_operation(req->view, chosen.get(), [shared](std::string error) {
                        (*shared)(std::move(error), true);
                    }));
            }),
            request);
        gtk_widget_show(GTK_WIDGET(dialog));
    };
    return printer;
}

} // namespace fiskora::host::webkitgtk
