#include "stores.hpp"

#include "src/server/connection_check.hpp"
#include "src/server/firm_mode.hpp"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace fiskora::testing {
namespace {

using nlohmann::json;
using server::FirmSettings;
using server::ServerFault;

// A keyring in memory, shared by every keyring a factory makes, which counts them.
struct FakeSecrets {
    bool available = true;
    std::map<std::string, std::string> items;
    int made = 0;
};

class FakeKeyring final : public server::Keyring {
public:
    explicit FakeKeyring(std::shared_ptr<FakeSecrets> secrets) : secrets_(std::move(secrets)) {}
    bool available() override { return secrets_->available; }
    Result<std::optional<std::string>> lookup(const server::KeyringEntry& entry) override {
        if (!secrets_->available) {
            return Error{"no keyring"};
        }
        const auto found = secrets_->items.find(key(entry));
        return found == secrets_->items.end() ? std::optional<std::string>()
                                              : std::optional<std::string>(found->second);
    }
    Result<Unit> store(const server::KeyringEntry& entry, const std::string& password) override {
        if (!secrets_->available) {
            return Error{"no keyring"};
        }
        secrets_->items[key(entry)] = password;
        return Unit{};
    }
    Result<Unit> clear(const server::KeyringEntry& entry) override {
        secrets_->items.erase(key(entry));
        return Unit{};
    }
    static std::string key(const server::KeyringEntry& entry) {
        return entry.user + "@" + entry.server + ":" + std::to_string(entry.port) + "/" +
               entry.database;
    }

private:
    std::shared_ptr<FakeSecrets> secrets_;
};

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

json ticker(const std::string& code) {
    return {{"data", {{"nama_perusahaan", "PT " + code}, {"ticker", code}, {"status_pkp", "PKP"}}}};
}

// A port on 127.0.0.1 where nothing listens.
int closed_port() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// A server reached over TCP with passwords (scram-sha-256), as an office
// server is: the administrator, a consultant without the right to create
// the schema, and a role pg_hba.conf turns away.
class PasswordServer {
public:
    static PasswordServer& get() {
        static PasswordServer instance;
        return instance;
    }
    PostgresServer server{{.tcp = true,
                           .hba_lines = {"host all turned_away 127.0.0.1/32 reject",
                                         "host all all 127.0.0.1/32 scram-sha-256"}}};
    std::string database; // prepared by the administrator; dina may use it
    std::string locked;   // dina may not connect

    FirmSettings settings(const std::string& user, const std::string& db) const {
        FirmSettings made;
        made.mode = "server";
        made.server = "127.0.0.1";
        made.port = server.port();
        made.database = db;
        made.user = user;
        return made;
    }

private:
    PasswordServer() {
        server.admin_sql(std::string("ALTER ROLE ") + PostgresServer::admin +
                         " PASSWORD 'adminpw'; CREATE ROLE dina LOGIN PASSWORD 'dinapw'; CREATE "
                         "ROLE turned_away LOGIN PASSWORD 'x'");
        database = server.create_database();
        locked = server.create_database();
        server.admin_sql("REVOKE CONNECT ON DATABASE " + locked + " FROM PUBLIC");
    }
};

TEST(FirmSettingsFile, RoundTripsPrivatelyAndAtomically) {
    TempDir dir;
    const auto file = dir.path() / "config" / server::firm_settings_file_name;
    auto missing = server::load_firm_settings(file);
    ASSERT_TRUE(missing.ok()) << missing.error();
    EXPECT_EQ(missing.value(), FirmSettings{});

    FirmSettings settings{"server", "db.kantor", 6432, "fiskora", "ani", "verify-full"};
    ::umask(0); // the file's mode must not come from the umask
    ASSERT_TRUE(server::save_firm_settings(file, settings).ok());
    ::umask(022);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    auto loaded = server::load_firm_settings(file);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded.value(), settings);

    std::ofstream(file, std::ios::trunc) << "{\"mode\":";
    EXPECT_FALSE(server::load_firm_settings(file).ok());
}

TEST(FirmSettingsFile, RefusesBadFieldsInWords) {
    const std::vector<std::pair<json, std::string>> cases = {
        {{{"mode", "cloud"}}, "Mode harus \"local\" atau \"server\"."},
        {{{"mode", "local"}, {"port", 0}}, "Port harus bilangan bulat antara 1 dan 65535."},
        {{{"mode", "local"}, {"port", 70000}}, "Port harus bilangan bulat antara 1 dan 65535."},
        {{{"mode", "local"}, {"tls", "disable"}},
         "Koneksi aman harus \"prefer\", \"require\" atau \"verify-full\"."},
        {{{"mode", "server"}, {"server", " "}, {"database", "d"}, {"user", "u"}},
         "Alamat server wajib diisi."},
        {{{"mode", "server"}, {"server", "s"}, {"database", "d"}}, "Nama pengguna wajib diisi."},
        {{{"mode", "local"}, {"user", 5}}, "Nama pengguna harus berupa teks."},
    };
    for (const auto& [fields, text] : cases) {
        auto parsed = server::parse_firm_settings(fields, false);
        ASSERT_FALSE(parsed.ok()) << fields.dump();
        EXPECT_EQ(parsed.error(), text) << fields.dump();
    }
    // Local mode keeps half-filled server fields for later.
    EXPECT_TRUE(server::parse_firm_settings({{"mode", "local"}, {"server", "s"}}, false).ok());
}

TEST(FirmSettingsFile, ConnectionStringQuotesEveryValue) {
    FirmSettings settings{"server", "db kantor", 5433, "data 'klien'", "a\\b", "require"};
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(server::firm_conninfo(settings).c_str(), &message);
    ASSERT_NE(options, nullptr) << message;
    std::map<std::string, std::string> values;
    for (auto* option = options; option->keyword != nullptr; ++option) {
        if (option->val != nullptr) {
            values[option->keyword] = option->val;
        }
    }
    PQconninfoFree(options);
    EXPECT_EQ(values["host"], "db kantor");
    EXPECT_EQ(values["port"], "5433");
    EXPECT_EQ(values["dbname"], "data 'klien'");
    EXPECT_EQ(values["user"], "a\\b");
    EXPECT_EQ(values["sslmode"], "require");
    EXPECT_FALSE(values.contains("password"));
}

TEST(ServerCheck, VersionsReadAsPeopleWriteThem) {
    EXPECT_EQ(server::version_text(150018), "15.18");
    EXPECT_EQ(server::version_text(120000), "12.0");
    EXPECT_EQ(server::version_text(110022), "11.22");
    EXPECT_EQ(server::version_text(90624), "9.6");
}

// A stand-in for a PostgreSQL 11 on 127.0.0.1, for one connection: it turns
// down TLS and GSSAPI encryption, lets the client in without a password and
// announces its version, as a real server does at the end of its start-up
// exchange. Debian ships no server that old.
class OldServer {
public:
    OldServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the stand-in server cannot listen");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~OldServer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }

private:
    static bool read_exactly(int fd, char* out, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
            const auto n = ::read(fd, out + done, size - done);
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    static std::string message(char type, const std::string& body) {
        const auto length = static_cast<std::uint32_t>(body.size() + 4);
        std::string out(1, type);
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>((length >> shift) & 0xff);
        }
        return out + body;
    }
    void serve() {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) {
            return;
        }
        // Requests for encryption (length 8) are answered 'N'; the start-up
        // packet that follows is read and let in.
        for (;;) {
            char head[8];
            if (!read_exactly(fd, head, sizeof head)) {
                break;
            }
            const auto length =
                (static_cast<std::uint32_t>(static_cast<unsigned char>(head[0])) << 24) |
                (static_cast<unsigned char>(head[1]) << 16) |
                (static_cast<unsigned char>(head[2]) << 8) | static_cast<unsigned char>(head[3]);
            if (length == 8) {
                (void)!::write(fd, "N", 1);
                continue;
            }
            std::string rest(length - 8, '\0');
            if (!read_exactly(fd, rest.data(), rest.size())) {
                break;
            }
            std::string reply = message('R', std::string(4, '\0'));
            for (const auto& [name, value] :
                 {std::pair{"server_version", "11.22"}, std::pair{"server_encoding", "UTF8"},
                  std::pair{"client_encoding", "UTF8"}, std::pair{"integer_datetimes", "on"},
                  std::pair{"standard_conforming_strings", "on"}}) {
                reply += message('S', std::string(name) + '\0' + value + '\0');
            }
            reply += message('K', std::string(8, '\1')) + message('Z', "I");
            (void)!::write(fd, reply.data(), reply.size());
            char goodbye[64];
            (void)!::read(fd, goodbye, sizeof goodbye); // until the client goes
            break;
        }
        ::close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST(ServerCheck, AServerOlderThan12IsNamedWithItsVersion) {
    OldServer old;
    FirmSettings settings;
    settings.server = "127.0.0.1";
    settings.port = old.port();
    settings.database = "fiskora";
    settings.user = "ani";
    auto checked = server::check_server(settings, std::nullopt, 5);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error(), "Versi server PostgreSQL 11.22 terlalu lama. Fiskora memerlukan "
                               "versi 12 atau lebih baru.");
}

// Each way a connection fails, against a real server, named in its own sentence.
TEST(ServerCheck, EachFaultIsNamed) {
    auto& office = PasswordServer::get();
    const auto fresh = office.server.create_database();
    struct Case {
        const char* name;
        FirmSettings settings;
        std::optional<std::string> password;
        ServerFault fault;
    };
    auto with = [](FirmSettings settings, auto change) {
        change(settings);
        return settings;
    };
    const std::vector<Case> cases = {
        {"wrong password", office.settings("dina", office.database), "salah",
         ServerFault::wrong_password},
        {"no password", office.settings("dina", office.database), std::nullopt,
         ServerFault::password_needed},
        {"no such database", office.settings("dina", "tidak_ada"), "dinapw",
         ServerFault::no_database},
        {"no right to connect", office.settings("dina", office.locked), "dinapw",
         ServerFault::no_access},
        {"turned away by the server", office.settings("turned_away", office.database), "x",
         ServerFault::no_access},
        {"nothing listens",
         with(office.settings("dina", office.database), [](auto& s) { s.port = closed_port(); }),
         "dinapw", ServerFault::unreachable},
        {"no such socket folder",
         with(office.settings("dina", office.database), [](auto& s) { s.server = "/nonexistent"; }),
         std::nullopt, ServerFault::unreachable},
        {"TLS required, none offered",
         with(office.settings("dina", office.database), [](auto& s) { s.tls = "require"; }),
         "dinapw", ServerFault::tls_not_offered},
        {"certificate to check, none offered",
         with(office.settings("dina", office.database), [](auto& s) { s.tls = "verify-full"; }),
         "dinapw", ServerFault::tls_not_offered},
        {"schema missing, may not create it", office.settings("dina", fresh), "dinapw",
         ServerFault::schema_not_allowed},
    };
    for (const auto& c : cases) {
        auto checked = server::check_server(c.settings, c.password, 5);
        ASSERT_FALSE(checked.ok()) << c.name;
        EXPECT_EQ(checked.error(), server::fault_text(c.fault, c.settings)) << c.name;
    }
    // The texts are the ones the settings page shows.
    EXPECT_EQ(server::fault_text(ServerFault::no_access, office.settings("dina", office.locked)),
              "Pengguna ini tidak punya akses ke database " + office.locked +
                  ". Minta administrator kantor memberi akses.");
}

TEST(ServerCheck, ReportsVersionTlsAndSchema) {
    auto& office = PasswordServer::get();
    const auto fresh = office.server.create_database();
    const auto admin = office.settings(PostgresServer::admin, fresh);
    auto before = server::check_server(admin, "adminpw");
    ASSERT_TRUE(before.ok()) << before.error();
    EXPECT_EQ(before.value().server_version.substr(0, 3), "15.");
    EXPECT_FALSE(before.value().tls);
    EXPECT_FALSE(before.value().schema_ready); // the administrator's first start creates it

    auto opened = server::open_firm_store(admin, "adminpw", db::origin_app);
    ASSERT_TRUE(opened.ok()) << opened.error();
    // A role outside the firm's group may connect but not read the tables.
    const auto dina = office.settings("dina", fresh);
    auto outside = server::check_server(dina, "dinapw");
    ASSERT_FALSE(outside.ok());
    EXPECT_EQ(outside.error(), server::fault_text(ServerFault::no_access, dina));
    office.server.admin_sql("GRANT fiskora_consultants TO dina", fresh);
    auto after = server::check_server(dina, "dinapw");
    ASSERT_TRUE(after.ok()) << after.error();
    EXPECT_TRUE(after.value().schema_ready);
}

// TLS whenever the server offers it; the certificate checked when asked.
TEST(ServerCheck, TlsAndTheCertificateCheck) {
    PostgresServer server({.tcp = true, .tls = true});
    const auto database = server.create_database();
    FirmSettings settings;
    settings.server = "127.0.0.1";
    settings.port = server.port();
    settings.database = database;
    settings.user = PostgresServer::admin;

    TempDir dir;
    const auto other_ca = dir.path() / "other.crt";
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=other "
                           "-keyout '" +
                           (dir.path() / "other.key").string() + "' -out '" + other_ca.string() +
                           "' >/dev/null 2>&1")
                              .c_str()),
              0);
    struct Case {
        const char* tls;
        std::filesystem::path root;
        bool connects;
    };
    const std::vector<Case> cases = {
        {"prefer", dir.path() / "none.crt", true},
        {"require", dir.path() / "none.crt", true},
        {"verify-full", server.certificate_file(), true},
        {"verify-full", dir.path() / "none.crt", false}, // no authority to check with
        {"verify-full", other_ca, false},                // signed by someone else
    };
    for (const auto& c : cases) {
        ::setenv("PGSSLROOTCERT", c.root.c_str(), 1);
        settings.tls = c.tls;
        auto checked = server::check_server(settings, std::nullopt, 5);
        ::unsetenv("PGSSLROOTCERT");
        if (c.connects) {
            ASSERT_TRUE(checked.ok()) << c.tls << ": " << checked.error();
            EXPECT_TRUE(checked.value().tls) << c.tls;
        } else {
            ASSERT_FALSE(checked.ok()) << c.tls << " " << c.root;
            EXPECT_EQ(checked.error(), server::fault_text(ServerFault::certificate, settings))
                << c.root;
        }
    }
}

// The program's store switch with a keyring in memory.
class FirmModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto connection = db::open_store(dir_.path() / "data");
        ASSERT_TRUE(connection.ok()) << connection.error();
        local_ = std::make_shared<DbState>(std::move(connection).value());
    }

    std::unique_ptr<server::FirmMode> make_firm() {
        auto firm = std::make_unique<server::FirmMode>(
            local_, file_,
            [secrets = secrets_] {
                ++secrets->made;
                return std::make_unique<FakeKeyring>(secrets);
            },
            5);
        firm->on_switch([this](std::shared_ptr<server::ServerStore> store) {
            switches_.push_back(store != nullptr);
        });
        return firm;
    }

    std::unique_ptr<server::FirmMode> started_firm() {
        auto firm = make_firm();
        firm->start();
        return firm;
    }

    // A new database on the password server, as its administrator.
    static FirmSettings new_database_as_admin() {
        auto& office = PasswordServer::get();
        return office.settings(PostgresServer::admin, office.server.create_database());
    }

    static json fields(const FirmSettings& s, std::optional<std::string> password = {}) {
        auto made = server::firm_settings_json(s);
        if (password) {
            made["password"] = *password;
        }
        return made;
    }

    // The reply of a command on the store the program now uses.
    static std::string call(server::FirmMode& firm, std::string_view name, const json& args) {
        return call_on(*firm.active(), name, args);
    }

    TempDir dir_;
    std::filesystem::path file_ = dir_.path() / "config" / server::firm_settings_file_name;
    std::shared_ptr<FakeSecrets> secrets_ = std::make_shared<FakeSecrets>();
    std::shared_ptr<DbState> local_;
    std::vector<bool> switches_;
};

TEST_F(FirmModeTest, LocalByDefaultWithoutTouchingTheKeyring) {
    auto firm = started_firm();
    EXPECT_EQ(firm->active().get(), local_.get());
    EXPECT_EQ(secrets_->made, 0); // nothing loaded for a user who never opens firm mode
    EXPECT_FALSE(std::filesystem::exists(file_));
    const auto reply = json::parse(call(*firm, "get_firm_settings", json::object()));
    EXPECT_EQ(reply["mode"], "local");
    EXPECT_EQ(reply["active"], "local");
    EXPECT_EQ(reply["tls"], "prefer");
    EXPECT_TRUE(reply["notice"].is_null());
    EXPECT_TRUE(reply["keyringAvailable"].get<bool>());
    EXPECT_FALSE(reply["passwordSaved"].get<bool>());
}

TEST_F(FirmModeTest, AServerThatCannotBeOpenedAtStartLeavesTheLocalStoreInUse) {
    auto settings = PasswordServer::get().settings("dina", PasswordServer::get().database);
    settings.port = closed_port();
    ASSERT_TRUE(server::save_firm_settings(file_, settings).ok());
    auto firm = started_firm();
    EXPECT_EQ(firm->active().get(), local_.get());
    const auto reply = json::parse(call(*firm, "get_firm_settings", json::object()));
    EXPECT_EQ(reply["mode"], "server");
    EXPECT_EQ(reply["active"], "local");
    ASSERT_TRUE(reply["notice"].is_string());
    EXPECT_NE(reply["notice"].get<std::string>().find(
                  server::fault_text(ServerFault::unreachable, settings)),
              std::string::npos);
    // The program works on.
    EXPECT_FALSE(call(*firm, "create_ticker", ticker("BBCA")).starts_with("ERR"));
}

TEST_F(FirmModeTest, SwitchesToTheServerAndBackKeepingThePasswordOutOfTheFile) {
    const auto settings = new_database_as_admin();
    auto firm = started_firm();

    // A refused switch changes nothing.
    const auto refused = call(*firm, "set_firm_settings", fields(settings, "salah"));
    EXPECT_EQ(refused, "ERR: " + server::fault_text(ServerFault::wrong_password, settings));
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_TRUE(secrets_->items.empty());
    EXPECT_EQ(firm->active().get(), local_.get());

    const auto on = json::parse(call(*firm, "set_firm_settings", fields(settings, "adminpw")));
    EXPECT_EQ(on["active"], "server");
    EXPECT_EQ(on["mode"], "server");
    EXPECT_TRUE(on["passwordSaved"].get<bool>());
    EXPECT_EQ(secrets_->items.begin()->second, "adminpw");
    const auto written = read_file(file_);
    EXPECT_EQ(written.find("adminpw"), std::string::npos);
    EXPECT_EQ(server::load_firm_settings(file_).value(), settings);

    // The next command runs on the server.
    ASSERT_FALSE(call(*firm, "create_ticker", ticker("TLKM")).starts_with("ERR"));
    EXPECT_EQ(json::parse(call_on(*local_, "get_tickers", json::object())).size(), 0u);
    EXPECT_EQ(json::parse(call(*firm, "get_tickers", json::object())).size(), 1u);

    // A new start on these settings opens the server with the saved password.
    {
        auto again = make_firm();
        again->start();
        EXPECT_NE(again->active().get(), local_.get());
        EXPECT_EQ(json::parse(call(*again, "get_tickers", json::object())).size(), 1u);
    }

    auto local_settings = settings;
    local_settings.mode = "local";
    const auto off = json::parse(call(*firm, "set_firm_settings", fields(local_settings)));
    EXPECT_EQ(off["active"], "local");
    EXPECT_EQ(off["server"], "127.0.0.1"); // kept for the next time
    EXPECT_EQ(firm->active().get(), local_.get());
    EXPECT_EQ(json::parse(call(*firm, "get_tickers", json::object())).size(), 0u);
    EXPECT_EQ(switches_, (std::vector<bool>{false, true, false, true, false}));
}

// The server goes away and comes back: the save in between is refused with
// a clear text, the next one connects again with the same password.
TEST_F(FirmModeTest, ASaveWhileTheServerIsAwayCanBeTriedAgain) {
    const auto settings = new_database_as_admin();
    auto firm = started_firm();
    ASSERT_FALSE(call(*firm, "set_firm_settings", fields(settings, "adminpw")).starts_with("ERR"));
    auto& office = PasswordServer::get();
    office.server.stop();
    EXPECT_EQ(call(*firm, "create_ticker", ticker("UNVR")),
              "ERR: " + std::string(pg::connection_lost_message));
    office.server.start();
    EXPECT_FALSE(call(*firm, "create_ticker", ticker("UNVR")).starts_with("ERR"));
    EXPECT_EQ(json::parse(call(*firm, "get_tickers", json::object())).size(), 1u);
}

TEST_F(FirmModeTest, TheTrialConnectionUsesTheSavedPassword) {
    auto& office = PasswordServer::get();
    auto settings = office.settings(PostgresServer::admin, office.database);
    settings.mode = "local";
    auto firm = started_firm();
    ASSERT_FALSE(call(*firm, "set_firm_settings", fields(settings, "adminpw")).starts_with("ERR"));
    const auto tried = json::parse(call(*firm, "test_firm_connection", fields(settings)));
    EXPECT_TRUE(tried["ok"].get<bool>());
    EXPECT_EQ(tried["tls"], false);
    EXPECT_TRUE(tried["schema"] == "ready" || tried["schema"] == "will be created");
    // A typed password wins over the saved one.
    EXPECT_EQ(call(*firm, "test_firm_connection", fields(settings, "salah")),
              "ERR: " + server::fault_text(ServerFault::wrong_password, settings));
    EXPECT_EQ(call(*firm, "test_firm_connection", {{"server", "127.0.0.1"}}),
              "ERR: Nama database wajib diisi.");
    // A failed call is logged: a password of the wrong type is not quoted.
    EXPECT_EQ(call(*firm, "test_firm_connection", {{"password", 123456}}),
              "ERR: invalid args `password` for command `test_firm_connection`: expected a string");
}

TEST_F(FirmModeTest, WithoutAKeyringTheServerIsStillReachableWithoutAPassword) {
    secrets_->available = false;
    auto settings = new_database_as_admin();
    auto firm = started_firm();
    const auto reply = json::parse(call(*firm, "get_firm_settings", json::object()));
    EXPECT_FALSE(reply["keyringAvailable"].get<bool>());
    const auto refused = call(*firm, "set_firm_settings", fields(settings, "adminpw"));
    EXPECT_TRUE(refused.starts_with("ERR: Keyring desktop tidak tersedia")) << refused;
    EXPECT_FALSE(std::filesystem::exists(file_));

    // The socket of the server trusts its local users (as a .pgpass would
    // stand in for a password).
    settings.server = PasswordServer::get().server.socket_folder().string();
    const auto on = json::parse(call(*firm, "set_firm_settings", fields(settings)));
    EXPECT_EQ(on["active"], "server");
    EXPECT_FALSE(on["passwordSaved"].get<bool>());
}

TEST_F(FirmModeTest, CopiesTheLocalStoreToTheServer) {
    auto settings = new_database_as_admin();
    settings.mode = "local";
    auto firm = started_firm();
    EXPECT_EQ(call(*firm, "copy_store", {{"to", "server"}}),
              "ERR: Simpan dulu alamat server, database dan pengguna di Mode Kantor.");
    ASSERT_FALSE(call(*firm, "create_ticker", ticker("ASII")).starts_with("ERR"));
    ASSERT_FALSE(call(*firm, "set_firm_settings", fields(settings, "adminpw")).starts_with("ERR"));
    EXPECT_EQ(call(*firm, "copy_store", {{"to", "server"}}), R"({"entities":1,"history":1})");
    EXPECT_EQ(call(*firm, "copy_store", {{"to", "sideways"}}),
              R"(ERR: copy_store needs {"to":"server"} or {"to":"local"})");

    settings.mode = "server";
    ASSERT_FALSE(call(*firm, "set_firm_settings", fields(settings)).starts_with("ERR"));
    const auto tickers = json::parse(call(*firm, "get_tickers", json::object()));
    ASSERT_EQ(tickers.size(), 1u);
    EXPECT_EQ(json::parse(tickers[0]["data_json"].get<std::string>())["ticker"], "ASII");
}

} // namespace
} // namespace fiskora::testing
