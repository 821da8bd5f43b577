#include "host/updater/updater_plugin.hpp"

#include "host/base/logger.hpp"
#include "host/updater/https_client.hpp"
#include "host/updater/install.hpp"
#include "host/updater/manifest.hpp"
#include "host/updater/minisign.hpp"
#include "host/updater/version.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace fiskora::updater {
namespace {

using host::OpCall;
using host::Reply;

constexpr std::string_view op_prefix = "plugin:updater|";
constexpr std::uint64_t manifest_limit = 1024 * 1024;
// Far above any build of the program, far below what would strain memory.
constexpr std::uint64_t package_limit = 256ull * 1024 * 1024;
// Progress messages each cover at least this much, so a large download does
// not flood the page with one message per network read.
constexpr std::size_t progress_step = 64 * 1024;

using Channel = std::function<void(std::string json_message)>;

class UpdaterPlugin final : public host::Plugin {
public:
    explicit UpdaterPlugin(UpdaterSettings settings) : settings_(std::move(settings)) {
        if (!settings_.public_key.empty()) {
            auto key = parse_public_key(settings_.public_key);
            if (key) {
                key_ = key.value();
            } else {
                key_error_ = key.error();
            }
        }
        worker_ = std::thread([this] { work(); });
    }

    ~UpdaterPlugin() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cancel_ = true;
        wake_.notify_all();
        worker_.join();
    }

    std::string_view name() const override { return "updater"; }
    void init(host::HostServices& services) override { services_ = &services; }

    bool handle(OpCall& call) override {
        if (!call.name.starts_with(op_prefix)) {
            return false;
        }
        auto op = std::string_view(call.name).substr(op_prefix.size());
        if (op != "check" && op != "download" && op != "install" && op != "download_and_install") {
            call.respond(Reply::failure("Command " + call.name + " not found"));
            return true;
        }
        // Logged as every other failure, so the log says why a check did nothing.
        if (settings_.endpoint.empty() || settings_.public_key.empty()) {
            call.respond(fail("no update endpoint configured"));
            return true;
        }
        if (!services_) {
            call.respond(fail("the updater is not initialised"));
            return true;
        }
        enqueue([this, op = std::string(op), channel = std::move(call.channel),
                 respond = std::move(call.respond)]() mutable {
            Reply reply = run(op, channel);
            services_->post_to_main(
                [respond = std::move(respond), reply = std::move(reply)] { respond(reply); });
        });
        return true;
    }

private:
    void enqueue(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    void work() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_) {
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    // Everything below runs on the worker thread.

    Reply run(const std::string& op, const Channel& channel) {
        try {
            if (op == "check") {
                return check();
            }
            if (op == "install") {
                return install_downloaded();
            }
            return download(channel, op == "download_and_install");
        } catch (const std::exception& e) {
            return fail(std::string("update failed: ") + e.what());
        }
    }

    Reply fail(std::string message) {
        host::logger("fiskora_updater")->warn("{}", message);
        return Reply::failure(std::move(message));
    }

    FetchOptions fetch_options() const {
        FetchOptions options;
        options.extra_ca_file = settings_.extra_ca_file;
        options.user_agent = "fiskora-updater/" + settings_.current_version;
        options.cancel = &cancel_;
        return options;
    }

    Reply check() {
        offered_.reset();
        downloaded_.reset();
        if (!key_) {
            return fail(key_error_);
        }
        auto current = parse_version(settings_.current_version);
        if (!current) {
            return fail("the installed version is not a semantic version: " +
                        settings_.current_version);
        }
        FetchOptions options = fetch_options();
        options.max_bytes = manifest_limit;
        auto body = https_get(settings_.endpoint, options);
        if (!body) {
            return fail(body.error());
        }
        auto release = parse_manifest(body.value(), current_platform());
        if (!release) {
            return fail(release.error());
        }
        if (compare_versions(release.value().version, *current) <= 0) {
            host::logger("fiskora_updater")
                ->info("no update: the release manifest offers {}", release.value().version_text);
            return Reply::success("null");
        }
        offered_ = std::move(release).value();
        host::logger("fiskora_updater")->info("update {} available", offered_->version_text);
        nlohmann::json answer = {
            {"version", offered_->version_text},
            {"date", offered_->pub_date ? nlohmann::json(*offered_->pub_date) : nullptr},
            {"body", offered_->notes ? nlohmann::json(*offered_->notes) : nullptr},
            {"currentVersion", settings_.current_version},
        };
        return Reply::success(answer.dump());
    }

    void send(const Channel& channel, const nlohmann::json& message) {
        if (channel) {
            services_->post_to_main([channel, text = message.dump()] { channel(text); });
        }
    }

    Reply download(const Channel& channel, bool then_install) {
        downloaded_.reset();
        if (!offered_) {
            return fail("no update to download: check for updates first");
        }
        // Refuse before downloading what could not be installed anyway.
        if (then_install) {
            if (auto folder = check_install_folder(settings_.executable_path); !folder) {
                return fail(folder.error());
            }
        }
        auto signature = parse_signature(offered_->signature_file);
        if (!signature) {
            return fail(signature.error());
        }

        std::size_t unreported = 0;
        FetchOptions options = fetch_options();
        options.max_bytes = package_limit;
        options.on_start = [&](std::optional<std::uint64_t> length) {
            nlohmann::json data = nlohmann::json::object();
            if (length) {
                data["contentLength"] = *length;
            }
            send(channel, {{"event", "Started"}, {"data", data}});
        };
        options.on_data = [&](std::size_t length) {
            unreported += length;
            if (unreported >= progress_step) {
                send(channel, {{"event", "Progress"}, {"data", {{"chunkLength", unreported}}}});
                unreported = 0;
            }
        };
        host::logger("fiskora_updater")->info("downloading update {}", offered_->version_text);
        auto package = https_get(offered_->url, options);
        if (!package) {
            return fail(package.error());
        }
        if (unreported > 0) {
            send(channel, {{"event", "Progress"}, {"data", {{"chunkLength", unreported}}}});
        }
        if (auto verified = verify_signature(*key_, signature.value(), package.value());
            !verified) {
            return fail(verified.error());
        }
        // The manifest is not signed: only the signed comment says what the
        // package is, so a genuine older build cannot pass for a newer one.
        if (auto signed_release =
                check_signed_release(signature.value().trusted_comment, offered_->version,
                                     settings_.current_version, current_platform());
            !signed_release) {
            return fail(signed_release.error());
        }
        if (then_install) {
            if (auto installed = install(package.value(), offered_->version_text); !installed.ok) {
                return installed;
            }
        } else {
            downloaded_ = std::move(package).value();
        }
        // Only now: the page treats "Finished" as a completed update.
        send(channel, {{"event", "Finished"}});
        return Reply::success("null");
    }

    Reply install_downloaded() {
        if (!downloaded_) {
            return fail("no downloaded update to install: download it first");
        }
        auto reply = install(*downloaded_, offered_ ? offered_->version_text : "");
        downloaded_.reset();
        return reply;
    }

    Reply install(std::string_view package, const std::string& version) {
        auto installed = install_executable(settings_.executable_path, package);
        if (!installed) {
            return fail(installed.error());
        }
        host::logger("fiskora_updater")
            ->info("installed update {} at {}", version, settings_.executable_path.string());
        offered_.reset();
        return Reply::success("null");
    }

    UpdaterSettings settings_;
    std::optional<PublicKey> key_;
    std::string key_error_;
    host::HostServices* services_ = nullptr;

    // Worker-only state: the update found by the latest check and a package
    // downloaded and verified by "download".
    std::optional<Release> offered_;
    std::optional<std::string> downloaded_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

} // namespace

std::unique_ptr<host::Plugin> make_updater_plugin(UpdaterSettings settings) {
    return std::make_unique<UpdaterPlugin>(std::move(settings));
}

} // namespace fiskora::updater
