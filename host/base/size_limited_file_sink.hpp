#pragma once

#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>

#include <cstddef>
#include <filesystem>
#include <mutex>

namespace fiskora::host {

// One log file that never grows past max_size bytes: a file already at the
// limit is begun afresh when opened, and a record that would take a non-empty
// file past the limit starts a new file first. No older files are kept.
class SizeLimitedFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    static constexpr std::size_t default_max_size = 40000;

    explicit SizeLimitedFileSink(std::filesystem::path path,
                                 std::size_t max_size = default_max_size);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

private:
    std::filesystem::path path_;
    std::size_t max_size_;
    std::size_t size_ = 0;
    spdlog::details::file_helper file_;
};

} // namespace fiskora::host
