#include "document.hpp"

#include "host/base/json_text.hpp"

namespace fiskora::commands {

// nlohmann's default object is a std::map of std::string names, so members
// come out in byte order; the number form is our own (its dump pads
// exponents: 1e-07).
std::string stored_document(const nlohmann::json& document) {
    return host::compact_json(document);
}

} // namespace fiskora::commands
