#include "host/updater/https_client.hpp"

#include <curl/curl.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace fiskora::updater {
namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlStringDeleter {
    void operator()(char* text) const { curl_free(text); }
};

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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
        if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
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
        curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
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
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled transfer ends instead of hanging the page's call.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
    curl_easy_setopt(h, CURLOPT_USERAGENT, options.user_agent.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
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
    if (curl_easy_getinfo(h, CURLINFO_CAINFO, &default_ca) == CURLE_OK && default_ca) {
        bundle = read_file(default_ca).value_or("");
    }
    bundle += "\n" + *extra;
    curl_blob blob{bundle.data(), bundle.size(), CURL_BLOB_COPY};
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
    return Unit{};
}

// What a finished transfer comes to: whether its body is the whole file.
Result<Unit> transfer_outcome(CURL* h, CURLcode rc, const Transfer& transfer,
                              const std::string& url, const char* error_text) {
    long status = transfer.refused_status;
    if (status == 0) {
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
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
        std::string detail = error_text[0] ? error_text : curl_easy_strerror(rc);
        return Error{"download failed: " + url + ": " + detail};
    }
    // curl reports a body cut short of its Content-Length as an error, but
    // make sure whatever it accepted is whole.
    curl_off_t announced = -1;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced >= 0 && static_cast<std::uint64_t>(announced) != transfer.body.size()) {
        return Error{"download failed: " + url + ": truncated (" +
                     std::to_string(transfer.body.size()) + " of " + std::to_string(announced) +
                     " bytes)"};
    }
    return Unit{};
}

} // namespace

Result<Unit> require_https(const std::string& url) {
    std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
    char* scheme = nullptr;
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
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
    global_init();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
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

    const CURLcode rc = curl_easy_perform(h);
    if (auto outcome = transfer_outcome(h, rc, transfer, url, error_text); !outcome) {
        return Error{outcome.error()};
    }
    transfer.start();
    return std::move(transfer.body);
}

} // namespace fiskora::updater
