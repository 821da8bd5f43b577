// The whole update against a local HTTPS release host that serves with a
// certificate from the test CA: check, download, verify, install.
#include "host/updater/updater_plugin.hpp"

#include "host/updater/https_client.hpp"
#include "host/updater/manifest.hpp"
#include "host/updater/minisign.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace fiskora::updater {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::FakeHost;
using testing::fixture;
using testing::read_file;
using testing::TempDir;
using testing::UpdateServer;
using testing::write_file;

struct Outcome {
    host::Reply reply;
    std::vector<json> events;
};

class UpdaterFlow : public ::testing::Test {
protected:
    UpdaterFlow() {
        fs::create_directories(root.path() / "updates");
        write_file(root.path() / "fiskora-0.0.2", payload);
        write_file(exe, "old program");
        ::chmod(exe.c_str(), 0755);
        settings.endpoint = server.url("/updates/latest.json");
        settings.public_key = testing::public_key_setting("release.pub");
        settings.current_version = "0.0.1";
        settings.executable_path = exe;
        settings.extra_ca_file = fixture("ca.crt");
    }

    void write_manifest(const std::string& version, const std::string& url,
                        const fs::path& signature_file = fixture("payload.minisig")) {
        json manifest = {
            {"version", version},
            {"notes", "Perbaikan bug"},
            {"pub_date", "2026-12-15T08:00:00Z"},
            {"platforms",
             {{std::string(current_platform()),
               {{"url", url}, {"signature", base64_encode(read_file(signature_file))}}}}}};
        write_file(root.path() / "updates" / "latest.json", manifest.dump());
    }

    Outcome call(const std::string& op, const UpdaterSettings* with = nullptr) {
        auto plugin = make_updater_plugin(with ? *with : settings);
        plugin->init(host);
        return call_on(*plugin, op);
    }

    // Without `listening` the call has no channel, like the page's silent check.
    Outcome call_on(host::Plugin& plugin, const std::string& op, bool listening = true) {
        Outcome out;
        bool answered = false;
        host::OpCall c;
        c.name = "plugin:updater|" + op;
        c.args = json::object();
        if (listening) {
            c.channel = [&](std::string message) { out.events.push_back(json::parse(message)); };
        }
        c.respond = [&](host::Reply reply) {
            out.reply = std::move(reply);
            answered = true;
        };
        EXPECT_TRUE(plugin.handle(c));
        EXPECT_TRUE(host.pump_until([&] { return answered; })) << op << " never answered";
        return out;
    }

    // check, then download_and_install on the same plugin, as the page does.
    Outcome check_and_install() {
        auto plugin = make_updater_plugin(settings);
        plugin->init(host);
        auto checked = call_on(*plugin, "check");
        EXPECT_TRUE(checked.reply.ok) << checked.reply.body;
        EXPECT_NE(checked.reply.body, "null");
        return call_on(*plugin, "download_and_install");
    }

    void expect_untouched() {
        EXPECT_EQ(read_file(exe), "old program");
        EXPECT_EQ(std::distance(fs::directory_iterator(app.path()), fs::directory_iterator()), 1)
            << "a temporary file was left beside the executable";
    }

    TempDir root;
    TempDir app;
    fs::path exe = app.path() / "fiskora";
    std::string payload = read_file(fixture("payload.bin"));
    UpdateServer server{root.path()};
    FakeHost host;
    UpdaterSettings settings;
};

TEST_F(UpdaterFlow, ChecksDownloadsVerifiesAndInstalls) {
    struct Case {
        const char* signature_file;
        const char* query;
        bool length_announced;
        bool listening;
    };
    for (const Case c : {Case{"payload.minisig", "", true, true},
                         Case{"payload.legacy.minisig", "?chunked=1", false, true},
                         Case{"payload.minisig", "", true, false}}) {
        SCOPED_TRACE(c.signature_file);
        write_file(exe, "old program");
        write_manifest("0.0.2", server.url(std::string("/fiskora-0.0.2") + c.query),
                       fixture(c.signature_file));
        auto plugin = make_updater_plugin(settings);
        plugin->init(host);

        auto checked = call_on(*plugin, "check");
        ASSERT_TRUE(checked.reply.ok) << checked.reply.body;
        EXPECT_EQ(json::parse(checked.reply.body), (json{{"version", "0.0.2"},
                                                         {"date", "2026-12-15T08:00:00Z"},
                                                         {"body", "Perbaikan bug"},
                                                         {"currentVersion", "0.0.1"}}));

        auto installed = call_on(*plugin, "download_and_install", c.listening);
        ASSERT_TRUE(installed.reply.ok) << installed.reply.body;
        EXPECT_EQ(installed.reply.body, "null");
        EXPECT_EQ(read_file(exe), payload);
        if (!c.listening) {
            continue;
        }

        ASSERT_GE(installed.events.size(), 3u);
        EXPECT_EQ(installed.events.front()["event"], "Started");
        EXPECT_EQ(installed.events.front()["data"],
                  (c.length_announced ? json{{"contentLength", payload.size()}} : json::object()));
        EXPECT_EQ(installed.events.back(), (json{{"event", "Finished"}}));
        std::size_t downloaded = 0;
        for (std::size_t i = 1; i + 1 < installed.events.size(); ++i) {
            EXPECT_EQ(installed.events[i]["event"], "Progress");
            downloaded += installed.events[i]["data"]["chunkLength"].get<std::size_t>();
        }
        EXPECT_EQ(downloaded, payload.size());

        struct stat st {};
        ASSERT_EQ(::stat(exe.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0755u);
    }
}

TEST_F(UpdaterFlow, DownloadThenInstallAsTwoSteps) {
    write_manifest("0.0.2", server.url("/fiskora-0.0.2"));
    auto plugin = make_updater_plugin(settings);
    plugin->init(host);
    EXPECT_TRUE(call_on(*plugin, "check").reply.ok);
    auto downloaded = call_on(*plugin, "download");
    ASSERT_TRUE(downloaded.reply.ok) << downloaded.reply.body;
    EXPECT_EQ(downloaded.events.back(), (json{{"event", "Finished"}}));
    expect_untouched();
    auto installed = call_on(*plugin, "install");
    ASSERT_TRUE(installed.reply.ok) << installed.reply.body;
    EXPECT_EQ(read_file(exe), payload);
    EXPECT_EQ(call_on(*plugin, "install").reply.body,
              "no downloaded update to install: download it first");
}

TEST_F(UpdaterFlow, NoUpdateWhenTheReleaseIsNotNewer) {
    for (const char* version : {"0.0.1", "0.0.0", "0.0.1-rc.1", "0.0.1+rebuild"}) {
        write_manifest(version, server.url("/fiskora-0.0.2"));
        auto plugin = make_updater_plugin(settings);
        plugin->init(host);
        auto checked = call_on(*plugin, "check");
        ASSERT_TRUE(checked.reply.ok) << version << ": " << checked.reply.body;
        EXPECT_EQ(checked.reply.body, "null") << version;
        auto installed = call_on(*plugin, "download_and_install");
        EXPECT_EQ(installed.reply.body, "no update to download: check for updates first");
        expect_untouched();
    }
}

TEST_F(UpdaterFlow, AFailedDownloadOrSignatureInstallsNothing) {
    write_file(root.path() / "tampered", std::string(payload).replace(40, 1, "#"));
    auto altered_comment = read_file(fixture("payload.minisig"));
    altered_comment.replace(altered_comment.find("fiskora 0.0.2"), 13, "fiskora 9.9.9");
    auto altered = root.path() / "altered.minisig";
    write_file(altered, altered_comment);
    auto good = fixture("payload.minisig");
    auto plain_http = server.url("/fiskora-0.0.2");
    plain_http.replace(0, 5, "http");

    struct Case {
        std::string url;
        fs::path signature_file;
        std::string error; // a part of the answer
    };
    const Case cases[] = {
        {server.url("/tampered"), good, "the download is not signed by the update key"},
        {server.url("/fiskora-0.0.2"), fixture("payload.other.minisig"),
         "does not match the update public key"},
        {server.url("/fiskora-0.0.2"), altered,
         "the trusted comment is not signed by the update key"},
        {server.url("/fiskora-0.0.2?truncate=1000"), good, "download failed: "},
        {server.url("/missing"), good, "HTTP status 404"},
        {plain_http, good, "refusing a non-https update address: http://"},
        {"fiskora-0.0.2", good, "invalid update address: fiskora-0.0.2"},
        // Genuine signatures that do not say the package is this release.
        {server.url("/fiskora-0.0.2"), fixture("payload.arm.minisig"),
         "the package is signed for linux-aarch64, not for linux-x86_64"},
        {server.url("/fiskora-0.0.2"), fixture("payload.bare.minisig"),
         "the signature does not say which release the package is: \"fiskora 0.0.2\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " " + c.signature_file.string());
        write_manifest("0.0.2", c.url, c.signature_file);
        auto outcome = check_and_install();
        EXPECT_FALSE(outcome.reply.ok);
        EXPECT_NE(outcome.reply.body.find(c.error), std::string::npos) << outcome.reply.body;
        for (const auto& event : outcome.events) {
            EXPECT_NE(event["event"], "Finished");
        }
        expect_untouched();
    }
}

TEST_F(UpdaterFlow, AnOlderBuildOfferedAsANewerVersionIsRefused) {
    // The manifest is not signed: it may claim 9.9.9 for a genuine older build.
    struct Case {
        const char* manifest_version;
        const char* signature;
        const char* error;
    };
    const Case cases[] = {
        {"9.9.9", "payload.old.minisig",
         "the package is signed as version 0.0.1, not the offered version"},
        {"9.9.9", "payload.minisig",
         "the package is signed as version 0.0.2, not the offered version"},
        {"0.0.2", "payload.old.minisig",
         "the package is signed as version 0.0.1, not the offered version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.manifest_version) + " " + c.signature);
        write_manifest(c.manifest_version, server.url("/fiskora-0.0.2"), fixture(c.signature));
        auto outcome = check_and_install();
        EXPECT_FALSE(outcome.reply.ok);
        EXPECT_EQ(outcome.reply.body, c.error);
        for (const auto& event : outcome.events) {
            EXPECT_NE(event["event"], "Finished");
        }
        expect_untouched();
    }
}

TEST(SignedRelease, TheCommentNamesANewerReleaseForThisPlatform) {
    const auto v002 = *parse_version("0.0.2");
    EXPECT_EQ(release_comment("0.0.2", "linux-x86_64"), "fiskora 0.0.2 linux-x86_64");
    EXPECT_TRUE(check_signed_release("fiskora 0.0.2 linux-x86_64", v002, "0.0.1", "linux-x86_64"));
    struct Case {
        const char* comment;
        const char* running;
        const char* error;
    };
    const Case cases[] = {
        {"fiskora 0.0.2 linux-x86_64", "0.0.2",
         "the package is signed as version 0.0.2, which is not newer than the installed 0.0.2"},
        {"fiskora 0.0.2 linux-x86_64", "0.1.0",
         "the package is signed as version 0.0.2, which is not newer than the installed 0.1.0"},
        {"fiskora 0.0.2  linux-x86_64", "0.0.1",
         "the signature does not say which release the package is: \"fiskora 0.0.2  "
         "linux-x86_64\""},
        {"other 0.0.2 linux-x86_64", "0.0.1",
         "the signature does not say which release the package is: \"other 0.0.2 linux-x86_64\""},
        {"fiskora 0.0.2 linux-x86_64 ", "0.0.1",
         "the signature does not say which release the package is: \"fiskora 0.0.2 "
         "linux-x86_64 \""},
        {"timestamp:1700000000\tfile:fiskora", "0.0.1",
         "the signature does not say which release the package is: "
         "\"timestamp:1700000000\\tfile:fiskora\""},
    };
    for (const auto& c : cases) {
        auto checked = check_signed_release(c.comment, v002, c.running, "linux-x86_64");
        ASSERT_FALSE(checked) << c.comment;
        EXPECT_EQ(checked.error(), c.error) << c.comment;
    }
}

TEST_F(UpdaterFlow, CheckFailuresAreErrors) {
    UpdateServer wrong_host{root.path(), "other-host"};
    write_manifest("0.0.2", server.url("/fiskora-0.0.2"));
    write_file(root.path() / "updates" / "broken.json", "{\"version\": ");
    write_file(root.path() / "updates" / "other-platform.json",
               json{{"version", "0.0.2"},
                    {"platforms", {{"plan9-mips", {{"url", "https://x/y"}, {"signature", ""}}}}}}
                   .dump());

    auto with = [this](const std::function<void(UpdaterSettings&)>& change) {
        auto changed = settings;
        change(changed);
        return changed;
    };
    struct Case {
        UpdaterSettings settings;
        std::string error; // a part of the answer
    };
    const Case cases[] = {
        {with([](auto& s) { s.endpoint.clear(); }), "no update endpoint configured"},
        {with([](auto& s) { s.public_key.clear(); }), "no update endpoint configured"},
        {with([](auto& s) { s.public_key = "cHVibGljIGtleQ=="; }),
         "invalid update public key: not a minisign public key"},
        {with([](auto& s) { s.endpoint.replace(0, 5, "http"); }),
         "refusing a non-https update address: http://127.0.0.1:"},
        // What a release build sees: the test CA is not trusted.
        {with([](auto& s) { s.extra_ca_file.clear(); }),
         "SSL certificate problem: unable to get local issuer certificate"},
        {with([&](auto& s) { s.endpoint = wrong_host.url("/updates/latest.json"); }),
         "no alternative certificate subject name matches target host name '127.0.0.1'"},
        {with([&](auto& s) { s.endpoint = server.url("/updates/broken.json"); }),
         "invalid update manifest: not JSON"},
        {with([&](auto& s) { s.endpoint = server.url("/updates/other-platform.json"); }),
         "the update manifest has no release for platform " + std::string(current_platform())},
        {with([&](auto& s) { s.endpoint = server.url("/updates/none.json"); }), "HTTP status 404"},
        {with([](auto& s) { s.current_version = "dev"; }),
         "the installed version is not a semantic version: dev"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.endpoint);
        auto checked = call("check", &c.settings);
        EXPECT_FALSE(checked.reply.ok);
        EXPECT_NE(checked.reply.body.find(c.error), std::string::npos) << checked.reply.body;
    }
}

TEST_F(UpdaterFlow, EveryCallIsAnswered) {
    auto unconfigured = settings;
    unconfigured.endpoint.clear();
    for (const char* op : {"check", "download", "install", "download_and_install"}) {
        EXPECT_EQ(call(op, &unconfigured).reply.body, "no update endpoint configured") << op;
    }
    EXPECT_EQ(call("bogus").reply.body, "Command plugin:updater|bogus not found");
    EXPECT_EQ(call("download_and_install").reply.body,
              "no update to download: check for updates first");

    auto plugin = make_updater_plugin(settings);
    host::OpCall foreign;
    foreign.name = "plugin:process|restart";
    EXPECT_FALSE(plugin->handle(foreign));
}

TEST_F(UpdaterFlow, DownloadsOverTheLimitAreRefused) {
    for (const char* query : {"", "?chunked=1"}) {
        FetchOptions options;
        options.extra_ca_file = fixture("ca.crt");
        options.max_bytes = payload.size() - 1;
        auto body = https_get(server.url(std::string("/fiskora-0.0.2") + query), options);
        ASSERT_FALSE(body) << query;
        EXPECT_NE(
            body.error().find("is larger than " + std::to_string(payload.size() - 1) + " bytes"),
            std::string::npos)
            << body.error();
        options.max_bytes = payload.size();
        EXPECT_TRUE(https_get(server.url(std::string("/fiskora-0.0.2") + query), options));
    }
}

} // namespace
} // namespace fiskora::updater
