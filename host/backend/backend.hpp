#pragma once

// The one interface between the host and a platform's native window and web
// view. The rest of the host (host/platform) and the program (src/) program
// against this header only; each platform is a folder beside it
// (webkitgtk/ today) and CMake builds the one that FISKORA_BACKEND names.
// That folder defines make_backend().

#include "host/backend/desktop_services.hpp"
#include "host/backend/window_setup.hpp"
#include "host/base/reply.hpp"
#include "host/base/result.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fiskora::host {

// The answer to one request for the page's scheme.
struct SchemeResponse {
    int status = 200;
    std::string content_type;
    std::vector<std::pair<std::string, std::string>> headers; // besides Content-Type
    std::string body;
};

// What the backend tells the host. Every call arrives on the main thread.
class BackendClient {
public:
    virtual ~BackendClient() = default;
    // A request for <page_scheme>://<page_host><path>; nothing: not found.
    virtual std::optional<SchemeResponse> serve(std::string_view path) = 0;
    // One message from the application's page in the top frame (the backend
    // delivers nothing from subframes or from another origin). `reply` is
    // called once, on the main thread.
    virtual void on_message(std::string text, std::function<void(Reply)> reply) = 0;
    // The page's bridge script is ready to take host events.
    virtual void on_page_ready() = 0;
    // A navigation of the view, or a new window the page asks for; false cancels it.
    virtual bool on_navigation(std::string_view url) = 0;
    virtual void on_load(PageLoadEvent event) = 0;
    // The user (window manager) asks to close the window. The window stays
    // open until the host calls Backend::close_window.
    virtual void on_close_request() = 0;
};

// What the window queries of the page read ("plugin:window|...").
struct WindowState {
    int x = 0; // logical pixels
    int y = 0;
    int width = 0;
    int height = 0;
    int view_width = 0;
    int view_height = 0;
    int scale = 1; // device pixels per logical pixel
    std::string title;
    bool visible = false;
    bool resizable = true;
    bool decorated = true;
    bool focused = false;
    bool maximized = false;
    bool minimized = false;
    bool fullscreen = false;
    bool always_on_top = false;
};

// The page's side of the message channel: a script expression whose value is
// an object {post(text) -> Promise<string>, ready()}. `post` hands one JSON
// text to the host and settles with the reply's JSON text, or rejects with
// an Error whose message is the error text; `ready` calls on_page_ready.
// The host's bridge script builds window.__FISKORA__ on it.
using ChannelScript = std::string;

// The scripts and settings the host hands the backend for its one window.
struct PageSetup {
    HostConfig config;
    // Runs in the top frame before the page's own script; the backend adds
    // its channel script (see Backend::channel_script) where it needs it.
    std::vector<std::string> start_scripts;
};

class Backend : public SystemOpener {
public:
    virtual ~Backend() = default;

    // Connects to the display; the failure text when there is none.
    virtual Result<Unit> init() = 0;
    // A modal error box (error icon) without any other window, for failures at
    // start-up; returns when the user has dismissed it.
    virtual void show_error(const std::string& title, const std::string& message) = 0;
    // A modal question without any other window: the index of the chosen
    // button (the first is the default), or -1 when it was closed or there
    // is no display.
    virtual int ask_question(const std::string& title, const std::string& text,
                             const std::vector<std::string>& buttons) = 0;

    // Builds the web view of the one window, registers the page's scheme and
    // the message channel and installs the start scripts. Calls into `client`
    // from then on, always from the main loop.
    virtual void create_view(PageSetup setup, BackendClient& client) = 0;
    // Loads <page_scheme>://<page_host>/ in the view. The page's requests,
    // calls and load events reach the client only once the main loop runs.
    virtual void load_page() = 0;
    // Builds the hidden window around the view.
    virtual void create_window() = 0;
    // The channel script of this backend (see ChannelScript).
    virtual ChannelScript channel_script() const = 0;
    // Runs the main loop until quit(); returns after it.
    virtual void run() = 0;
    virtual void quit() = 0;

    // From any thread: runs fn on the main thread, in the order posted.
    virtual void post_to_main(std::function<void()> fn) = 0;
    // Main thread: runs fn on the main thread after `delay`.
    virtual void post_delayed(std::chrono::milliseconds delay, std::function<void()> fn) = 0;

    // Runs a script in the page's top frame; the result is ignored.
    virtual void evaluate(const std::string& script) = 0;
    // Runs a function body in the page's top frame and awaits its value (a
    // returned Promise is awaited): true or false, or nothing when it threw or
    // gave no boolean.
    virtual void evaluate_boolean(const std::string& body,
                                  std::function<void(std::optional<bool>)> done) = 0;

    virtual void show_window() = 0;
    // Brings the window to the front when it is shown.
    virtual void present_window() = 0;
    virtual void close_window() = 0;
    virtual WindowState window_state() const = 0;
    virtual void toggle_maximize() = 0;

    // The desktop's file dialogs, modal to the window (once it exists).
    virtual FileDialogRunner file_dialogs() = 0;
    // Prints what the view shows, with the system dialog or into a PDF file
    // (once the window exists).
    virtual Printer printer() = 0;

    // SystemOpener: open_uri (the system's default handler, no shell) and
    // file_uri (the file: address, escaped as the platform does it).
};

// The backend CMake chose for this build.
std::unique_ptr<Backend> make_backend();

} // namespace fiskora::host
