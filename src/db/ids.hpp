#pragma once

#include <cstdint>
#include <string>

namespace fiskora::db {

// A random UUID of version 4 from the system's random source, lower-case
// hyphenated. Throws when the random source fails (an unrecoverable fault).
std::string new_entity_id();

// RFC 3339 UTC text with the offset +00:00. The fraction is left out when
// zero and otherwise has 3, 6 or 9 digits, the fewest that hold it exactly.
std::string format_timestamp(std::int64_t unix_seconds, std::uint32_t nanoseconds);

// Now, from the system clock truncated to 100 nanoseconds.
std::string timestamp_now();

} // namespace fiskora::db
