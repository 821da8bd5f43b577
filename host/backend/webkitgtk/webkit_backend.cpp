// The WebKitGTK backend: every GTK/WebKit call of the host lives in this folder.
#include "host/backend/backend.hpp"
#include "host/platform/host_config.hpp"

#include "channel_scripts.hpp"
#include "file_dialog.hpp"
#include "gobject_ptr.hpp"
#include "main_loop_awake.hpp"
#include "print_operation.hpp"
#include "question_dialog.hpp"
#include "scheme_response.hpp"
#include "window_placement.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string_view>
#include <thread>
#include <utility>

namespace fiskora::host {
namespace webkitgtk {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
    (*static_cast<Task*>(data))();
    return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) {
    delete static_cast<Task*>(data);
}

class WebKitBackend final : public Backend {
public:
    Result<Unit> init() override {
        if (!gtk_init_check(nullptr, nullptr)) {
            return Error{"cannot open the display"};
        }
        main_thread_ = std::this_thread::get_id();
        install_awake_poll();
        return Unit{};
    }

    void show_error(const std::string& title, const std::string& message) override {
        auto* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                              GTK_BUTTONS_CLOSE, "%s", message.c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
        gtk_dialog_run(GTK_DIALOG(dialog));
        gtk_widget_destroy(dialog);
        while (gtk_events_pending()) {
            gtk_main_iteration();
        }
    }

    int ask_question(const std::string& title, const std::string& text,
                     const std::vector<std::string>& buttons) override {
        return webkitgtk::ask_question(title, text, buttons);
    }

    void create_view(PageSetup setup, BackendClient& client) override;
    void load_page() override;
    void create_window() override;

    ChannelScript channel_script() const override { return page_channel_script(); }

    void run() override { gtk_main(); }
    void quit() override { gtk_main_quit(); }

    void post_to_main(std::function<void()> fn) override {
        g_idle_add_full(G_PRIORITY_DEFAULT, &run_task, new Task(std::move(fn)), &delete_task);
    }

    void post_delayed(std::chrono::milliseconds delay, std::function<void()> fn) override {
        g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), &run_task,
                           new Task(std::move(fn)), &delete_task);
    }

    void evaluate(const std::string& script) override {
        if (view_ == nullptr) {
            return;
        }
        webkit_web_view_evaluate_javascript(view_, script.data(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }

    void evaluate_boolean(const std::string& body,
                          std::function<void(std::optional<bool>)> done) override;

    void show_window() override {
        if (window_ != nullptr) {
            gtk_widget_show(window_);
            gtk_window_present(GTK_WINDOW(window_));
        }
    }

    void present_window() override {
        if (window_ != nullptr && gtk_widget_get_visible(window_)) {
            gtk_window_present(GTK_WINDOW(window_));
        }
    }

    void close_window() override {
        if (window_ != nullptr) {
            gtk_widget_destroy(window_);
        }
    }

    WindowState window_state() const override;

    void toggle_maximize() override {
        auto* gdk_window = window_ != nullptr ? gtk_widget_get_window(window_) : nullptr;
        if (gdk_window == nullptr) {
            return;
        }
        if ((gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_MAXIMIZED) != 0) {
            gtk_window_unmaximize(GTK_WINDOW(window_));
        } else {
            gtk_window_maximize(GTK_WINDOW(window_));
        }
    }

    FileDialogRunner file_dialogs() override { return file_dialog_runner(GTK_WINDOW(window_)); }
    Printer printer() override { return view_printer(view_, GTK_WINDOW(window_)); }

    std::string open_uri(const std::string& uri) override {
        GError* raw = nullptr;
        if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) {
            return {};
        }
        GErrorPtr error(raw);
        return error ? error->message : "Failed to open " + uri;
    }

    Result<std::string> file_uri(const std::filesystem::path& path) const override {
        GError* raw = nullptr;
        GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, &raw));
        GErrorPtr error(raw);
        if (!uri) {
            return Error{error ? error->message : "Invalid path: " + path.string()};
        }
        return std::string(uri.get());
    }

private:
    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

    // The parts of create_view, in their order.
    void make_web_context(const HostConfig& config);
    GObjectPtr<WebKitUserContentManager>
    make_content_manager(const std::vector<std::string>& start_scripts);
    void make_view(WebKitUserContentManager* content, const HostConfig& config);
    void make_window(const WindowConfig& window);

    static void serve_asset(WebKitURISchemeRequest* request, gpointer self);
    static gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                      WebKitScriptMessageReply* reply, gpointer self);
    static void on_ready_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer self);

    std::thread::id main_thread_;
    BackendClient* client_ = nullptr;
    std::string app_name_;
    WindowConfig window_config_; // for create_window, after the view
    std::string page_prefix_ = page_origin() + "/";
    GObjectPtr<WebKitWebContext> context_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr; // owned by the window
};

void WebKitBackend::create_view(PageSetup setup, BackendClient& client) {
    client_ = &client;
    app_name_ = setup.config.app_name;
    window_config_ = setup.config.window;
    make_web_context(setup.config);
    const auto content = make_content_manager(setup.start_scripts);
    make_view(content.get(), setup.config);
}

void WebKitBackend::create_window() {
    if (view_ != nullptr && window_ == nullptr) {
        make_window(window_config_);
    }
}

// The web context with its own data folders, serving the page's scheme.
void WebKitBackend::make_web_context(const HostConfig& config) {
    auto* manager = webkit_website_data_manager_new(
        "base-data-directory", config.web_data_dir.c_str(), "base-cache-directory",
        config.web_cache_dir.c_str(), nullptr);
    context_.reset(webkit_web_context_new_with_website_data_manager(manager));
    g_object_unref(manager);
    // One page, served from memory, never navigated away from: the caches of a
    // browser (decoded resources, pages kept for going back) would hold memory for nothing.
    webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    // Secure and CORS-enabled, but not "local": a local scheme breaks same-origin fetch.
    const std::string scheme(page_scheme);
    webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(),
                                           &WebKitBackend::serve_asset, this, nullptr);
    auto* security = webkit_web_context_get_security_manager(context_.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

    if (config.automation) {
        webkit_web_context_set_automation_allowed(context_.get(), TRUE);
        g_signal_connect(context_.get(), "automation-started",
                         G_CALLBACK(&WebKitBackend::on_automation_started), this);
    }
}

// The message channel's handlers and the scripts that run before the page's own.
GObjectPtr<WebKitUserContentManager>
WebKitBackend::make_content_manager(const std::vector<std::string>& start_scripts) {
    // The handlers live in a script world of their own: a handler of the
    // page's world would answer every frame, and its signal cannot tell
    // which one called.
    GObjectPtr<WebKitUserContentManager> owned(webkit_user_content_manager_new());
    auto* content = owned.get();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, call_handler,
                                                                           bridge_world);
    g_signal_connect(content,
                     (std::string("script-message-with-reply-received::") + call_handler).c_str(),
                     G_CALLBACK(&WebKitBackend::on_bridge_message), this);
    webkit_user_content_manager_register_script_message_handler_in_world(content, ready_handler,
                                                                         bridge_world);
    g_signal_connect(content, (std::string("script-message-received::") + ready_handler).c_str(),
                     G_CALLBACK(&WebKitBackend::on_ready_message), this);
    const auto world_source = bridge_world_script();
    auto* world_script = webkit_user_script_new_for_world(
        world_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, bridge_world, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, world_script);
    webkit_user_script_unref(world_script);
    for (const auto& source : start_scripts) {
        auto* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }
    return owned;
}

// The web view of the page, its background painted before the first frame.
void WebKitBackend::make_view(WebKitUserContentManager* content, const HostConfig& config) {
    auto* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                         "user-content-manager", content, "settings", settings,
                                         "is-controlled-by-automation",
                                         config.automation ? TRUE : FALSE, nullptr));
    g_object_unref(settings);

    const GdkRGBA background{config.window.background_rgb[0], config.window.background_rgb[1],
                             config.window.background_rgb[2], 1.0};
    webkit_web_view_set_background_color(view_, &background);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebKitBackend::on_decide_policy), this);
    g_signal_connect(view_, "create", G_CALLBACK(&WebKitBackend::on_create), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&WebKitBackend::on_load_changed), this);
}

// The top-level window around the view; closing it ends the main loop.
void WebKitBackend::make_window(const WindowConfig& window) {
    if (!window.app_id.empty()) {
        // Both halves of WM_CLASS (and the Wayland app id) name the desktop entry.
        g_set_prgname(window.app_id.c_str());
        gdk_set_program_class(window.app_id.c_str());
    }
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), window.title.c_str());
    place_window(GTK_WINDOW(window_), window);
    gtk_window_set_resizable(GTK_WINDOW(window_), window.resizable ? TRUE : FALSE);
    set_window_icon(GTK_WINDOW(window_), window);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));
    // The window manager's close request asks the host first.
    g_signal_connect(window_, "delete-event", G_CALLBACK(&WebKitBackend::on_delete), this);
    // Closing the window ends the program; nothing of ours runs at exit.
    g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                         auto* backend = static_cast<WebKitBackend*>(self);
                         backend->window_ = nullptr;
                         backend->view_ = nullptr;
                         gtk_main_quit();
                     }),
                     this);
    // The window tears down its view when closed by the automation session too.
    g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                         static_cast<WebKitBackend*>(self)->close_window();
                     }),
                     this);
}

void WebKitBackend::load_page() {
    if (view_ != nullptr) {
        webkit_web_view_load_uri(view_, page_prefix_.c_str());
    }
}

void WebKitBackend::evaluate_boolean(const std::string& body,
                                     std::function<void(std::optional<bool>)> done) {
    if (view_ == nullptr) {
        done(std::nullopt);
        return;
    }
    using Done = std::function<void(std::optional<bool>)>;
    webkit_web_view_call_async_javascript_function(
        view_, body.data(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Done> callback(static_cast<Done*>(data));
            GError* raw = nullptr;
            GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &raw));
            GErrorPtr error(raw);
            if (!value || !jsc_value_is_boolean(value.get())) {
                (*callback)(std::nullopt);
                return;
            }
            (*callback)(jsc_value_to_boolean(value.get()) == TRUE);
        },
        new Done(std::move(done)));
}

WindowState WebKitBackend::window_state() const {
    return window_ != nullptr ? window_state_of(GTK_WINDOW(window_)) : WindowState{};
}

void WebKitBackend::serve_asset(WebKitURISchemeRequest* request, gpointer self) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    const std::string_view asked = path != nullptr ? path : "/";
    finish_scheme_request(request, asked, static_cast<WebKitBackend*>(self)->client_->serve(asked));
}

gboolean WebKitBackend::on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                          WebKitScriptMessageReply* reply, gpointer self) {
    auto* backend = static_cast<WebKitBackend*>(self);
    stay_awake();
    // The world script runs only on the application's origin; should the
    // window ever show another page, its script still gets no commands.
    const char* current =
        backend->view_ != nullptr ? webkit_web_view_get_uri(backend->view_) : nullptr;
    if (current == nullptr || std::string_view(current).rfind(backend->page_prefix_, 0) != 0) {
        webkit_script_message_reply_return_error_message(
            reply, "Commands are accepted only from the application's page");
        return TRUE;
    }
    if (!jsc_value_is_string(message)) {
        webkit_script_message_reply_return_error_message(
            reply, "Invalid bridge message: not a JSON object");
        return TRUE;
    }
    GCharPtr text(jsc_value_to_string(message));
    webkit_script_message_reply_ref(reply);
    auto* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
    auto respond = [backend, reply, js](Reply result) {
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
        if (backend->on_main_thread()) {
            deliver();
        } else {
            backend->post_to_main(std::move(deliver));
        }
    };
    backend->client_->on_message(text.get(), std::move(respond));
    return TRUE;
}

void WebKitBackend::on_ready_message(WebKitUserContentManager*, WebKitJavascriptResult*,
                                     gpointer self) {
    static_cast<WebKitBackend*>(self)->client_->on_page_ready();
}

gboolean WebKitBackend::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, gpointer self) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr && !static_cast<WebKitBackend*>(self)->client_->on_navigation(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

GtkWidget* WebKitBackend::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
    // window.open() arrives here without passing decide-policy. The program
    // has one window: an allowed address opens nowhere, an external one is
    // handed to the system by the guard.
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr) {
        static_cast<WebKitBackend*>(self)->client_->on_navigation(uri);
    }
    return nullptr;
}

void WebKitBackend::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_FINISHED) {
        static_cast<WebKitBackend*>(self)->client_->on_load(
            event == WEBKIT_LOAD_STARTED ? PageLoadEvent::started : PageLoadEvent::finished);
    }
}

gboolean WebKitBackend::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<WebKitBackend*>(self)->client_->on_close_request();
    return TRUE; // the host closes the window when the page agrees
}

void WebKitBackend::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                          gpointer self) {
    auto* backend = static_cast<WebKitBackend*>(self);
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, backend->app_name_.c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                         return static_cast<WebKitBackend*>(data)->view_;
                     }),
                     backend);
}

} // namespace
} // namespace webkitgtk

std::unique_ptr<Backend> make_backend() {
    return std::make_unique<webkitgtk::WebKitBackend>();
}

} // namespace fiskora::host
