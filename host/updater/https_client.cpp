#include "host/updater/https_client.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace fiskora::updater {
namespace {

// libcurl is loaded on the first update check, not when the program starts:
// it brings a dozen TLS, LDAP and SSH libraries with it. These are the
// functions this file calls (member, library name), found once with dlsym.
#define FISKORA_CURL_FUNCTIONS(X)                                                                  \
    X(global_init, curl_global_init)                                                               \
    X(easy_init, curl_easy_init)                                                                   \
    X(easy_cleanup, curl_easy_cleanup)                                                             \
    X(easy_setopt, curl_easy_setopt)                                                               \
    X(easy_getinfo, curl_easy_getinfo)                                                             \
    X(easy_perform, curl_easy_perform)                                                             \
    X(easy_strerror, curl_easy_strerror)                                                           \
    X(url, curl_url)                                                                               \
    X(url_set, curl_url_set)                                                                       \
    X(url_get, curl_url_get)                                                                       \
    X(url_cleanup, curl_url_cleanup)                                                               \
    X(free, curl_free)

struct Curl {
#define FISKORA_CURL_MEMBER(member, name) decltype(&name) member = nullptr;
    FISKORA_CURL_FUNCTIONS(FISKORA_CURL_MEMBER)
#undef FISKORA_CURL_MEMBER
};

template <typename Function> bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Null when the library or one of its functions is missing. The library is
// initialised once, when it is loaded.
const Curl* load_curl() {
    static const Curl* loaded = []() -> const Curl* {
        void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        static Curl curl;
#define FISKORA_CURL_FIND(member, name) &&find(library, #name, curl.member)
        const bool found = library != nullptr FISKORA_CURL_FUNCTIONS(FISKORA_CURL_FIND);
#undef FISKORA_CURL_FIND
        if (!found || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            return nullptr;
        }
        return &curl;
    }();
    return loaded;
}

// Only reached once load_curl() has answered.
const Curl& curl() {
    return *load_curl();
}

const Error no_library{"the HTTPS client library (libcurl.so.4) cannot be loaded"};

struct CurlDeleter {
    void operator()(CURL* handle) const { curl().easy_cleanup(handle); }
};
struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl().url_cleanup(url); }
};
struct CurlStringDeleter {
    void operator()(char* text) const { curl().free(text); }
};

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Transfer {
    const FetchOptions* options = nullptr;
    CURL* handle = nullptr;
    std::string body;
    bool started = false;
    bool too_large = false;
    long refused_status = 0;

    void start() {
        if (started) {
            return;
        }
        started = true;
        if (!options->on_start) {
            return;
        }
        curl_off_t length = -1;
        if (curl().easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length >= 0) {
            options->on_start(static_cast<std::uint64_t>(length));
        } else {
            options->on_start(std::nullopt);
        }
    }
};

std::size_t on_body(char* data, std::size_t, std::size_t length, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (!transfer.started) {
        // Error pages are not downloads: stop before reporting any progress.
        long status = 0;
        curl().easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            transfer.refused_status = status;
            return CURL_WRITEFUNC_ERROR;
        }
    }
    if (transfer.body.size() + length > transfer.options->max_bytes) {
        transfer.too_large = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer.start();
    transfer.body.append(data, length);
    if (transfer.options->on_data) {
        transfer.options->on_data(length);
    }
    return length;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    return transfer.options->cancel && transfer.options->cancel->load() ? 1 : 0;
}

// Https only, at most five redirects, the peer's certificate checked, the
// size limit, and the body and progress handed to the transfer.
void set_transfer_options(CURL* h, const std::string& url, const FetchOptions& options,
                          Transfer& transfer, char* error_text) {
    curl().easy_setopt(h, CURLOPT_URL, url.c_str());
    curl().easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl().easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl().easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl().easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled transfer ends instead of hanging the page's call.
    curl().easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl().easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    curl().easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
    curl().easy_setopt(h, CURLOPT_USERAGENT, options.user_agent.c_str());
    curl().easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
    curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl().easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl().easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl().easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl().easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
}

// CURLOPT_CAINFO would replace the system's authorities; hand curl both
// bundles together instead.
Result<Unit> add_authority(CURL* h, const std::filesystem::path& ca_file) {
    auto extra = read_file(ca_file);
    if (!extra) {
        return Error{"cannot read the test certificate authority " + ca_file.string()};
    }
    std::string bundle;
    char* default_ca = nullptr;
    if (curl().easy_getinfo(h, CURLINFO_CAINFO, &default_ca) == CURLE_OK && default_ca) {
        bundle = read_file(default_ca).value_or("");
    }
    bundle += "\n" + *extra;
    curl_blob blob{bundle.data(), bundle.size(), CURL_BLOB_COPY};
    curl().easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
    return Unit{};
}

// What a finished transfer comes to: whether its body is the whole file.
Result<Unit> transfer_outcome(CURL* h, CURLcode rc, const Transfer& transfer,
                              const std::string& url, const char* error_text) {
    long status = transfer.refused_status;
    if (status == 0) {
        curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    }
    if (status != 0 && status != 200) {
        return Error{"download failed: " + url + ": HTTP status " + std::to_string(status)};
    }
    if (transfer.too_large || rc == CURLE_FILESIZE_EXCEEDED) {
        return Error{"download failed: " + url + " is larger than " +
                     std::to_string(transfer.options->max_bytes) + " bytes"};
    }
    if (rc == CURLE_ABORTED_BY_CALLBACK) {
        return Error{"download cancelled"};
    }
    if (rc != CURLE_OK) {
        std::string detail = error_text[0] ? error_text : curl().easy_strerror(rc);
        return Error{"download failed: " + url + ": " + detail};
    }
    // curl reports a body cut short of its Content-Length as an error, but
    // make sure whatever it accepted is whole.
    curl_off_t announced = -1;
    if (curl().easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced >= 0 && static_cast<std::uint64_t>(announced) != transfer.body.size()) {
        return Error{"download failed: " + url + ": truncated (" +
                     std::to_string(transfer.body.size()) + " of " + std::to_string(announced) +
                     " bytes)"};
    }
    return Unit{};
}

} // namespace

Result<Unit> require_https(const std::string& url) {
    if (load_curl() == nullptr) {
        return no_library;
    }
    std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl().url());
    char* scheme = nullptr;
    if (!parsed || curl().url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl().url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        return Error{"invalid update address: " + url};
    }
    std::unique_ptr<char, CurlStringDeleter> owned(scheme);
    if (std::string_view(scheme) != "https") {
        return Error{"refusing a non-https update address: " + url};
    }
    return Unit{};
}

Result<std::string> https_get(const std::string& url, const FetchOptions& options) {
    if (auto https = require_https(url); !https) {
        return Error{https.error()};
    }
    std::unique_ptr<CURL, CurlDeleter> handle(curl().easy_init());
    if (!handle) {
        return Error{"download failed: cannot start a transfer"};
    }
    CURL* h = handle.get();
    Transfer transfer;
    transfer.options = &options;
    transfer.handle = h;
    char error_text[CURL_ERROR_SIZE] = "";
    set_transfer_options(h, url, options, transfer, error_text);
    if (!options.extra_ca_file.empty()) {
        if (auto added = add_authority(h, options.extra_ca_file); !added) {
            return Error{added.error()};
        }
    }

    const CURLcode rc = curl().easy_perform(h);
    if (auto outcome = transfer_outcome(h, rc, transfer, url, error_text); !outcome) {
        return Error{outcome.error()};
    }
    transfer.start();
    return std::move(transfer.body);
}

} // namespace fiskora::updater
