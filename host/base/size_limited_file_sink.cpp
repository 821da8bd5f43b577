#include "size_limited_file_sink.hpp"

#include "private_files.hpp"

#include <system_error>

namespace fiskora::host {
namespace {

// Every open, the rollover's included, finds the file made or tightened to
// 0600 first: the lines name the user's clients.
spdlog::file_event_handlers private_file_handlers() {
    spdlog::file_event_handlers handlers;
    handlers.before_open = [](const spdlog::filename_t& name) { make_private_file(name, true); };
    return handlers;
}

} // namespace

SizeLimitedFileSink::SizeLimitedFileSink(std::filesystem::path path, std::size_t max_size)
    : path_(std::move(path)), max_size_(max_size), file_(private_file_handlers()) {
    std::error_code ec;
    const auto existing = std::filesystem::file_size(path_, ec);
    const bool truncate = !ec && existing >= max_size_;
    file_.open(path_.string(), truncate);
    size_ = file_.size();
}

void SizeLimitedFileSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    if (size_ > 0 && size_ + line.size() > max_size_) {
        file_.close();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        file_.open(path_.string(), true);
        size_ = 0;
    }
    file_.write(line);
    size_ += line.size();
    // Flushed per record so the file holds every line even after a crash.
    file_.flush();
}

void SizeLimitedFileSink::flush_() {
    file_.flush();
}

} // namespace fiskora::host
