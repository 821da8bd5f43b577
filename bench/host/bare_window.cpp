// The baseline for the host benchmark: a bare WebKitGTK window that serves
// the same embedded page the same way, with one script message handler and
// nothing else (no store, no plugins, no bridge script, no logging).
//   echo:<text>  answers <text>;  big  answers the file named by $BARE_BIG_FILE.
#include "host/platform/assets.hpp"
#include "host/platform/host_config.hpp"
#include "src/app/embedded_page.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Filled in main before the main loop starts and left unchanged after that, because on_message
// passes its storage on without copying it.
std::string big_answer;
// Global because the create-web-view callback is a captureless lambda turned into a C function
// pointer. It is null until main builds the view.
WebKitWebView* view = nullptr;

void serve(WebKitURISchemeRequest* request, gpointer) {
    // Built on the first request and reused by later ones, so the page is not unpacked into a new
    // table each time.
    static const fiskora::host::AssetTable table(fiskora::app::embedded_page());
    auto asset = table.serve(webkit_uri_scheme_request_get_path(request), nullptr);
    if (!asset) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // WebKit may read the stream after this function has returned, so the body moves to the heap.
    // The GBytes owns it from here, and its free function deletes the string when the last
    // reference goes.
    auto* body = new std::string(std::move(asset->body));
    auto* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    auto* stream = g_memory_input_stream_new_from_bytes(bytes);
    auto* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_content_type(response, asset->content_type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response);
    // These calls drop only the local references; the request, response and stream keep what they
    // still need.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

// Answers before returning, and TRUE tells WebKit that the reply has been handled. A message
// without the echo: prefix gets the big answer, whatever its text.
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer) {
    gchar* text = jsc_value_to_string(message);
    JSCValue* answer = nullptr;
    if (std::strncmp(text, "echo:", 5) == 0) {
        // Skips the five characters of the prefix: "echo:abc" answers "abc", and "echo:" alone
        // answers an empty string.
        answer = jsc_value_new_string(jsc_value_get_context(message), text + 5);
    } else {
        // Wraps the global string without copying it, and passes its length so that no terminator
        // has to be searched for.
        GBytes* bytes = g_bytes_new_static(big_answer.data(), big_answer.size());
        answer = jsc_value_new_string_from_bytes(jsc_value_get_context(message), bytes);
        g_bytes_unref(bytes);
    }
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    g_free(text);
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    // Checked after gtk_init, which removes the options it recognises from argv. The flag counts
    // only as the first remaining argument.
    const bool automation = argc > 1 && std::strcmp(argv[1], "--automation") == 0;
    // Without the variable the big answer stays empty.
    if (const char* file = std::getenv("BARE_BIG_FILE")) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        big_answer = text.str();
    }

    const std::string scheme(fiskora::host::page_scheme);
    auto* manager = webkit_website_data_manager_new_ephemeral();
    auto* context = webkit_web_context_new_with_website_data_manager(manager);
    // The scheme must be known to the context before the load at the end of main, which asks for a
    // page under it.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, nullptr, nullptr);
    auto* security = webkit_web_context_get_security_manager(context);
    // Pages under a custom scheme are not a secure context by default; this and the CORS
    // registration let the page be treated more like one served over https.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    if (automation) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(
            context, "automation-started",
            G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
                auto* info = webkit_application_info_new();
                webkit_application_info_set_name(info, "bare");
                webkit_automation_session_set_application_info(session, info);
                webkit_application_info_unref(info);
                // An automation session asks for a web view to drive. It gets the existing one,
                // which main has assigned by the time the main loop delivers this signal.
                g_signal_connect(
                    session, "create-web-view",
                    G_CALLBACK(+[](WebKitAutomationSession*, gpointer) { return view; }), nullptr);
            }),
            nullptr);
    }

    auto* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare",
                                                                           nullptr);
    g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(on_message),
                     nullptr);
    // These properties can be set only at construction, so the context and content manager have to
    // exist first. The automation property must be true for a view that is handed to an automation
    // session.
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                        "user-content-manager", content,
                                        "is-controlled-by-automation", automation, nullptr));
    auto* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Fiskora");
    gtk_window_set_default_size(GTK_WINDOW(window), 1400, 918);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    // Shows the view inside its still hidden window; the window itself waits for the load to
    // finish.
    gtk_widget_show(GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // A close asked for by the page destroys the window, whose destroy signal then ends the main
    // loop.
    g_signal_connect(
        view, "close",
        G_CALLBACK(+[](WebKitWebView*, gpointer w) { gtk_widget_destroy(GTK_WIDGET(w)); }), window);
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer w) {
                         // Later loads reach this too, but showing a window that is already
                         // visible changes nothing.
                         if (event == WEBKIT_LOAD_FINISHED) {
                             gtk_widget_show(GTK_WIDGET(w));
                         }
                     }),
                     window);
    // Comes after the handlers are connected, so no load event or message is missed.
    webkit_web_view_load_uri(view, (fiskora::host::page_origin() + "/").c_str());
    gtk_main();
    return 0;
}
