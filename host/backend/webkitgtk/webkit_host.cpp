/*
 * Runs a single GTK window holding a WebKitGTK view whose page is served from an asset table over
 * a custom URI scheme. build() prepares the web context, script handlers, view, window and
 * plugins, and loads the page last; run() then blocks in the GTK main loop. Page commands enter
 * through on_bridge_message, pass to the bridge and come back through a reply closure, while
 * events travel the other way as scripts that the event queue hands out for evaluation. Replies
 * finished on another thread are posted to the main loop before they touch WebKit.
 */
#include "webkit_host.hpp"

#include "file_dialog.hpp"
#include "gobject_ptr.hpp"
#include "host/platform/events.hpp"
#include "host/platform/page_scripts.hpp"
#include "print_operation.hpp"
#include "window_placement.hpp"
#include "window_plugin.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <thread>
#include <utility>

namespace fiskora::host::webkitgtk {
namespace {

// The static signal handlers get the host as user data and several closures capture its bare
// pointer, so the object must stay at one address and outlive them.
class WebKitHost final : public HostServices {
public:
    // The asset table is built from config_, not from the parameter, which has already been moved
    // from. Channel messages reuse the event path: a message on channel 7 is emitted as the event
    // "__channel__:7".
    WebKitHost(HostConfig config, PluginRegistry& plugins, CommandDispatcher commands)
        : config_(std::move(config)), plugins_(plugins), assets_(config_.assets),
          main_thread_(std::this_thread::get_id()),
          bridge_(std::move(commands), plugins_, [this](std::int64_t channel, std::string msg) {
              emit("__channel__:" + std::to_string(channel), std::move(msg));
          }) {}

    void build();
    int run() {
        gtk_main();
        return exit_code_;
    }

    // HostServices
    void post_to_main(std::function<void()> fn) override {
        // GLib lets other threads add a source, which makes this the way back to the main thread.
        // The function lives on the heap until the source is removed; the destroy callback then
        // deletes it along with whatever it captured.
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                // Removing the source makes the function run once; continuing would call it again
                // on each loop pass.
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(fn)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    void emit(std::string_view event, std::string json_payload) override {
        // push() decides what may run now, so this loop may have nothing to do. Scripts released
        // later, when the page reports ready, are evaluated by on_ready_message.
        for (const auto& script : events_.push(event, json_payload)) {
            evaluate(script);
        }
    }

    void exit(int code) override {
        // Stored before the quit is posted, because run() reads it as soon as gtk_main() returns.
        exit_code_ = code;
        // Leave after the current callback has finished (the reply is on its way).
        post_to_main([] { gtk_main_quit(); });
    }

    void present_window() override {
        // A window that is still hidden stays hidden: its first showing belongs to the callback
        // handed out in on_load_changed.
        if (window_ != nullptr && gtk_widget_get_visible(window_)) {
            gtk_window_present(GTK_WINDOW(window_));
        }
    }

private:
    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

    // Fire and forget: with no completion callback, the script's result and its errors are
    // dropped. The length is passed explicitly, so the text does not depend on a terminating null.
    void evaluate(const std::string& script) {
        webkit_web_view_evaluate_javascript(view_, script.data(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }

    static void serve_asset(WebKitURISchemeRequest* request, gpointer self);
    static gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                      WebKitScriptMessageReply* reply, gpointer self);
    static void on_ready_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer self);

    // Must stay declared ahead of assets_, which is initialised from it; members are constructed
    // in declaration order.
    HostConfig config_;
    PluginRegistry& plugins_;
    AssetTable assets_;
    // The thread that constructs the host, which run_host makes the same one that initialises GTK
    // and runs the loop.
    std::thread::id main_thread_;
    Bridge bridge_;
    EventQueue events_;
    int exit_code_ = 0;
    std::string page_origin_; // "fiskora://localhost"

    GObjectPtr<WebKitWebContext> context_;
    // Set to null once the window is destroyed; callbacks that can run later test it before using
    // the window.
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr; // owned by the window
};

// Must run once, before run(). Plugins need the finished window and view, and the page needs the
// handlers, scripts and plugins, so loading comes last.
void WebKitHost::build() {
    auto* manager = webkit_website_data_manager_new(
        "base-data-directory", config_.web_data_dir.c_str(), "base-cache-directory",
        config_.web_cache_dir.c_str(), nullptr);
    context_.reset(webkit_web_context_new_with_website_data_manager(manager));
    // The context holds its own reference to the data manager, so the local one is released here.
    g_object_unref(manager);

    // Secure and CORS-enabled, but not "local": a local scheme breaks same-origin fetch.
    webkit_web_context_register_uri_scheme(context_.get(), config_.asset_scheme.c_str(),
                                           &WebKitHost::serve_asset, this, nullptr);
    auto* security = webkit_web_context_get_security_manager(context_.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, config_.asset_scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                                config_.asset_scheme.c_str());

    if (config_.automation) {
        webkit_web_context_set_automation_allowed(context_.get(), TRUE);
        g_signal_connect(context_.get(), "automation-started",
                         G_CALLBACK(&WebKitHost::on_automation_started), this);
    }

    auto* content = webkit_user_content_manager_new();
    const std::string bridge_name(bridge_handler_name);
    const std::string ready_name(ready_handler_name);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content, bridge_name.c_str(), nullptr);
    // The signal detail after "::" must equal the registered handler name, otherwise the message
    // never reaches the callback.
    g_signal_connect(content, ("script-message-with-reply-received::" + bridge_name).c_str(),
                     G_CALLBACK(&WebKitHost::on_bridge_message), this);
    webkit_user_content_manager_register_script_message_handler(content, ready_name.c_str());
    g_signal_connect(content, ("script-message-received::" + ready_name).c_str(),
                     G_CALLBACK(&WebKitHost::on_ready_message), this);
    // Both scripts run before the page's own scripts and in the top frame only, so embedded frames
    // do not receive them. The copy into a std::string supplies the null-terminated text the C
    // call expects.
    for (const auto source : {bridge_script(), link_click_script()}) {
        const std::string text(source);
        auto* script =
            webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }

    auto* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

    // The context, content manager and automation flag can be set only at construction, hence
    // g_object_new with properties instead of setters afterwards. The view keeps its own
    // references, so the local ones to content and settings are dropped below.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                         "user-content-manager", content, "settings", settings,
                                         "is-controlled-by-automation",
                                         config_.automation ? TRUE : FALSE, nullptr));
    g_object_unref(content);
    g_object_unref(settings);

    const GdkRGBA background{config_.window.background_rgb[0], config_.window.background_rgb[1],
                             config_.window.background_rgb[2], 1.0};
    webkit_web_view_set_background_color(view_, &background);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebKitHost::on_decide_policy), this);
    g_signal_connect(view_, "create", G_CALLBACK(&WebKitHost::on_create), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&WebKitHost::on_load_changed), this);

    // The window is created hidden and build() never shows it. The view is marked visible further
    // down, so showing the window later is enough to reveal both.
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), config_.window.title.c_str());
    place_window(GTK_WINDOW(window_), config_.window);
    gtk_window_set_resizable(GTK_WINDOW(window_), config_.window.resizable ? TRUE : FALSE);
    if (!config_.window.icon_png.empty()) {
        // The stream borrows the icon bytes without copying them, which works because decoding
        // ends before the stream is released. An icon that cannot be decoded is skipped without an
        // error.
        auto* stream = g_memory_input_stream_new_from_data(config_.window.icon_png.data(),
                                                           config_.window.icon_png.size(), nullptr);
        if (auto* icon = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr)) {
            gtk_window_set_icon(GTK_WINDOW(window_), icon);
            g_object_unref(icon);
        }
        g_object_unref(stream);
    }
    // The container takes over the view's floating reference, so destroying the window also
    // disposes of the view.
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));
    // Closing the window ends the program; nothing of ours runs at exit.
    g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                         // Cleared before quitting, so closures that still run see that there is
                         // no window.
                         static_cast<WebKitHost*>(self)->window_ = nullptr;
                         gtk_main_quit();
                     }),
                     this);
    // The window tears down its view when closed by the automation session too.
    g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                         auto* host = static_cast<WebKitHost*>(self);
                         if (host->window_ != nullptr) {
                             // Destroying the window fires the handler above, which clears window_
                             // and leaves the main loop.
                             gtk_widget_destroy(host->window_);
                         }
                     }),
                     this);

    // The plugins are all added before init_all, and the page loads only after that, so its first
    // command finds them initialised.
    plugins_.add(std::make_unique<WindowPlugin>(GTK_WINDOW(window_), config_.window.label));
    plugins_.add(std::make_unique<DialogPlugin>(file_dialog_runner(GTK_WINDOW(window_))));
    plugins_.add(std::make_unique<PrintPlugin>(view_printer(view_, GTK_WINDOW(window_))));
    plugins_.init_all(*this);

    page_origin_ = config_.asset_scheme + "://" + config_.asset_host;
    webkit_web_view_load_uri(view_, (page_origin_ + "/").c_str());
}

// Answers a request for the custom scheme from the asset table. A missing path is treated as "/",
// and an asset that is not found finishes the request with an error instead of a response.
void WebKitHost::serve_asset(WebKitURISchemeRequest* request, gpointer self) {
    auto* host = static_cast<WebKitHost*>(self);
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto asset = host->assets_.serve(path != nullptr ? path : "/", host->config_.on_asset_miss);
    if (!asset) {
        GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Asset %s not found",
                                    path != nullptr ? path : "/"));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    // Read before the body is moved out, since the moved-from string no longer has a dependable
    // size.
    const auto size = asset->body.size();
    auto* body = new std::string(std::move(asset->body));
    // WebKit may read the stream after this function has returned, so the body moves into a heap
    // string that the GBytes owns. The free callback deletes it when the last reference goes; no
    // second copy of the data is made.
    auto* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    auto* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    auto* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response, asset->content_type.c_str());
    auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", asset->content_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

// Returning TRUE tells WebKit that the message is handled, even when the reply follows later.
// Refused messages are answered with an error, so the page's promise does not stay pending.
gboolean WebKitHost::on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                       WebKitScriptMessageReply* reply, gpointer self) {
    auto* host = static_cast<WebKitHost*>(self);
    // Only the embedded page may call in: should the window ever show another
    // origin, its script gets no commands.
    const char* current = webkit_web_view_get_uri(host->view_);
    if (current == nullptr || std::string_view(current).rfind(host->page_origin_ + "/", 0) != 0) {
        webkit_script_message_reply_return_error_message(
            reply, "Commands are accepted only from the application's page");
        return TRUE;
    }
    // Only the type is checked here; the text itself is passed to the bridge as it is.
    if (!jsc_value_is_string(message)) {
        webkit_script_message_reply_return_error_message(
            reply, "Invalid bridge message: not a JSON object");
        return TRUE;
    }
    GCharPtr text(jsc_value_to_string(message));
    // The answer may come after this handler has returned, so the reply and the script context are
    // each kept alive by an extra reference. deliver releases both, which means respond must be
    // called exactly once: a second call would release them again, and none would leak them.
    webkit_script_message_reply_ref(reply);
    auto* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
    auto respond = [host, reply, js](Reply result) {
        auto deliver = [reply, js, result = std::move(result)] {
            if (result.ok) {
                // The result's JSON text goes through untouched; the page parses it once.
                auto* bytes = g_bytes_new_static(result.body.data(), result.body.size());
                auto* value = jsc_value_new_string_from_bytes(js, bytes);
                g_bytes_unref(bytes);
                webkit_script_message_reply_return_value(reply, value);
                g_object_unref(value);
            } else {
                webkit_script_message_reply_return_error_message(reply, result.body.c_str());
            }
            webkit_script_message_reply_unref(reply);
            g_object_unref(js);
        };
        // WebKit objects are touched only on the main thread.
        if (host->on_main_thread()) {
            deliver();
        } else {
            host->post_to_main(std::move(deliver));
        }
    };
    host->bridge_.handle(text.get(), std::move(respond));
    return TRUE;
}

void WebKitHost::on_ready_message(WebKitUserContentManager*, WebKitJavascriptResult*,
                                  gpointer self) {
    auto* host = static_cast<WebKitHost*>(self);
    // Evaluates the scripts the queue releases once the page says it can receive events, in the
    // order the queue returns them.
    for (const auto& script : host->events_.mark_ready()) {
        host->evaluate(script);
    }
}

// TRUE means the decision has been made here, FALSE leaves it to WebKit's default. Only addresses
// refused by the plugins are blocked.
gboolean WebKitHost::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer self) {
    // Response decisions must leave here, because they are not navigation decisions and the cast
    // below would not fit them.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr && !static_cast<WebKitHost*>(self)->plugins_.allow_navigation(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

GtkWidget* WebKitHost::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
    // window.open() arrives here without passing decide-policy. The program
    // has one window: an allowed address opens nowhere, an external one is
    // handed to the system by the guard.
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr) {
        static_cast<WebKitHost*>(self)->plugins_.allow_navigation(uri);
    }
    // The verdict above is ignored because null is returned either way, which tells WebKit to
    // create no view.
    return nullptr;
}

void WebKitHost::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* host = static_cast<WebKitHost*>(self);
    // Done even when no page-load callback is configured, and before that callback runs, so the
    // queue already knows that a new document is loading.
    if (event == WEBKIT_LOAD_STARTED) {
        host->events_.mark_loading();
    }
    // Redirected and committed events are not reported, which leaves exactly two values for the
    // conditional below.
    if (!host->config_.on_page_load ||
        (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED)) {
        return;
    }
    const auto kind =
        event == WEBKIT_LOAD_STARTED ? PageLoadEvent::started : PageLoadEvent::finished;
    // The application receives a closure that shows the window and decides itself when to call it.
    // The closure checks window_ when it runs, because the window may have been closed by then.
    host->config_.on_page_load(host->config_.window.label, kind, [host] {
        if (host->window_ != nullptr) {
            gtk_widget_show(host->window_);
            gtk_window_present(GTK_WINDOW(host->window_));
        }
    });
}

void WebKitHost::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                       gpointer self) {
    auto* host = static_cast<WebKitHost*>(self);
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, host->config_.app_name.c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // An automation session asking for a view gets the existing one instead of a second window.
    // build() created that view with the automation flag set, which WebKit requires for this.
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                         return static_cast<WebKitHost*>(data)->view_;
                     }),
                     host);
}

} // namespace

int run_host(HostConfig config, PluginRegistry& plugins, CommandDispatcher commands,
             std::string& startup_error) {
    // Checked before any GTK object is created; on failure the plugins are left untouched and the
    // exit code is 1.
    if (!gtk_init_check(nullptr, nullptr)) {
        startup_error = "cannot open the display";
        return 1;
    }
    // Kept until the process ends: the logger's background task and worker
    // threads of plugins may still post to it while the process winds down.
    auto* host = new WebKitHost(std::move(config), plugins, std::move(commands));
    host->build();
    return host->run();
}

} // namespace fiskora::host::webkitgtk
