#include "print_operation.hpp"

#include "gobject_ptr.hpp"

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

} // namespace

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
    printer.with_dialog = [view, parent](std::function<void(std::string, bool)> done) {
        struct Request {
            WebKitWebView* view;
            GtkWindow* parent;
            std::function<void(std::string, bool)> done;
        };
        // The dialog runs a loop of its own until it closes: start it from the
        // event loop, not from inside the page's message.
        g_idle_add(
            [](gpointer data) -> gboolean {
                std::unique_ptr<Request> request(static_cast<Request*>(data));
                auto shared = std::make_shared<std::function<void(std::string, bool)>>(
                    std::move(request->done));
                GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
                auto* op =
                    new_operation(request->view, settings.get(), [shared](std::string error) {
                        (*shared)(std::move(error), true);
                    });
                const auto response = webkit_print_operation_run_dialog(op, request->parent);
                if (response == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
                    // No "finished" follows a cancelled dialog.
                    g_object_unref(op);
                    (*shared)("", false);
                }
                return G_SOURCE_REMOVE;
            },
            new Request{view, parent, std::move(done)});
    };
    return printer;
}

} // namespace fiskora::host::webkitgtk
