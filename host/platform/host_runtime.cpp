#include "host_runtime.hpp"

#include "host/platform/call_order.hpp"
#include "host/platform/dialog_plugin.hpp"
#include "host/platform/events.hpp"
#include "host/platform/page_scripts.hpp"
#include "host/platform/print_plugin.hpp"
#include "host/platform/window_plugin.hpp"

#include <memory>
#include <set>
#include <utility>

namespace fiskora::host {
namespace {

class Host final : public HostServices, public BackendClient {
public:
    Host(Backend& backend, HostConfig config, PluginRegistry& plugins, CommandDispatcher commands)
        : backend_(backend), config_(std::move(config)), plugins_(plugins), assets_(config_.assets),
          order_([&backend](std::function<void()> fn) { backend.post_to_main(std::move(fn)); }),
          bridge_(
              std::move(commands), plugins_,
              [this](std::int64_t channel, std::string message) {
                  // Channel messages travel as ordinary events: channel 7 is "__channel__:7", the
                  // name the page's `invoke` listens on.
                  emit("__channel__:" + std::to_string(channel), std::move(message));
              },
              &order_) {}

    int run() {
        PageSetup setup{
            config_, {bridge_script(backend_.channel_script()), std::string(link_click_script())}};
        backend_.create_view(std::move(setup), *this);
        // The web process starts with the load, so the load comes first: the
        // page's requests and calls wait for the main loop, and the window and
        // the plugins are ready before it runs.
        backend_.load_page();
        backend_.create_window();
        // The host's own operations on the window, after the program's plugins.
        plugins_.add(std::make_unique<WindowPlugin>(backend_, config_.window.label));
        plugins_.add(std::make_unique<DialogPlugin>(
            backend_.file_dialogs(), config_.dialog_folder_file, [this](const std::string& path) {
                return backend_.ask_question("Fiskora",
                                             "Berkas " + path + " sudah ada. Ganti berkas itu?",
                                             {"Ganti", "Batal"}) == 0;
            }));
        plugins_.add(std::make_unique<PrintPlugin>(backend_.printer()));
        plugins_.init_all(*this);
        backend_.run();
        // The store's connection outlives no command: the worker ends here.
        order_.stop();
        return exit_code_;
    }

    // HostServices
    void post_to_main(std::function<void()> fn) override { backend_.post_to_main(std::move(fn)); }

    void emit(std::string_view event, std::string json_payload) override {
        // While the page is not ready `push` keeps the script and returns none, so nothing is
        // evaluated here; `on_page_ready` sends it later.
        for (const auto& script : events_.push(event, json_payload)) {
            backend_.evaluate(script);
        }
    }

    void exit(int code) override {
        exit_code_ = code;
        // Leave after the current callback has finished (the reply is on its way).
        backend_.post_to_main([this] { backend_.quit(); });
    }

    void post_after_calls(std::function<void()> fn) override { order_.on_main(std::move(fn)); }

    void present_window() override { backend_.present_window(); }

    // Plugins hear only real changes: a second listen for a name already in the set, or an
    // unlisten for one not in it, stops here.
    void set_listening(std::string_view event, bool listening) override {
        const std::string name(event);
        const bool changed =
            listening ? listening_.insert(name).second : listening_.erase(name) > 0;
        if (changed) {
            plugins_.listeners_changed(name, listening);
        }
    }

    // BackendClient
    std::optional<SchemeResponse> serve(std::string_view path) override {
        auto asset = assets_.serve(path, config_.on_asset_miss);
        if (!asset) {
            return std::nullopt;
        }
        SchemeResponse response;
        response.content_type = std::move(asset->content_type);
        response.headers.emplace_back("Content-Security-Policy",
                                      std::string(page_content_security_policy));
        response.body = std::move(asset->body);
        return response;
    }

    void on_message(std::string text, std::function<void(Reply)> reply) override {
        bridge_.handle(text, std::move(reply));
    }

    void on_page_ready() override {
        for (const auto& script : events_.mark_ready()) {
            backend_.evaluate(script);
        }
    }

    bool on_navigation(std::string_view url) override { return plugins_.allow_navigation(url); }

    void on_load(PageLoadEvent event) override {
        if (event == PageLoadEvent::started) {
            // Events emitted from now on wait for the new page's ready signal.
            events_.mark_loading();
            // The old page's listeners are gone with it.
            for (const auto& name : std::exchange(listening_, {})) {
                plugins_.listeners_changed(name, false);
            }
        }
        if (config_.on_page_load) {
            config_.on_page_load(config_.window.label, event, [this] { backend_.show_window(); });
        }
    }

    void on_close_request() override {
        // One question at a time: repeated clicks on the close button neither ask the page again
        // nor start another time limit.
        if (close_pending_) {
            return; // the question already asked (or its time limit) decides
        }
        close_pending_ = true;
        // Shared by the page's answer and the timer, so the first of them wins. If the page says
        // no after 1 second, the timer at 3 seconds finds the flag set and does nothing. Each
        // request has its own flag, so an old timer cannot decide a later request.
        auto decided = std::make_shared<bool>(false);
        auto decide = [this, decided](bool close) {
            if (std::exchange(*decided, true)) {
                return;
            }
            // Cleared for a refusal too, so the user can try to close again.
            close_pending_ = false;
            if (close) {
                backend_.close_window();
            }
        };
        backend_.evaluate_boolean(std::string(close_guard_script),
                                  [decide](std::optional<bool> answer) {
                                      // A guard that threw is no reason to keep the window.
                                      decide(answer.value_or(true));
                                  });
        // Closes the window of a page that hangs and so never answers the question above.
        backend_.post_delayed(close_guard_timeout, [decide] { decide(true); });
    }

private:
    Backend& backend_;
    HostConfig config_;
    PluginRegistry& plugins_;
    AssetTable assets_;
    // Must stay declared before `bridge_`, which is given its address on construction. In the same
    // way `config_` comes before `assets_`, which is built from it.
    CallOrder order_;
    Bridge bridge_;
    EventQueue events_;
    std::set<std::string> listening_;
    bool close_pending_ = false;
    int exit_code_ = 0;
};

} // namespace

int run_host(Backend& backend, HostConfig config, PluginRegistry& plugins,
             CommandDispatcher commands) {
    // Kept until the process ends: the logger's background task and worker
    // threads of plugins may still post to it while the process winds down.
    auto* host = new Host(backend, std::move(config), plugins, std::move(commands));
    return host->run();
}

} // namespace fiskora::host
