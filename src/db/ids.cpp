#include "ids.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fmt/format.h>
#include <stdexcept>

namespace fiskora::db {

std::string new_entity_id() {
    std::array<unsigned char, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error(std::string("could not retrieve random bytes for uuid: ") +
                                     std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // RFC variant

    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    id.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            id.push_back('-');
        }
        id.push_back(hex[bytes[i] >> 4]);
        id.push_back(hex[bytes[i] & 0x0f]);
    }
    return id;
}

std::string format_timestamp(std::int64_t unix_seconds, std::uint32_t nanoseconds) {
    const auto seconds = static_cast<std::time_t>(unix_seconds);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::string text =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", utc.tm_year + 1900, utc.tm_mon + 1,
                    utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    if (nanoseconds == 0) {
        // no fraction
    } else if (nanoseconds % 1000000 == 0) {
        text += fmt::format(".{:03}", nanoseconds / 1000000);
    } else if (nanoseconds % 1000 == 0) {
        text += fmt::format(".{:06}", nanoseconds / 1000);
    } else {
        text += fmt::format(".{:09}", nanoseconds);
    }
    text += "+00:00";
    return text;
}

std::string timestamp_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto nanos = static_cast<std::uint32_t>(now.tv_nsec) / 100 * 100;
    return format_timestamp(now.tv_sec, nanos);
}

} // namespace fiskora::db
