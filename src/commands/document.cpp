#include "document.hpp"

#include "host/base/json_text.hpp"

namespace fiskora::commands {

// nlohmann's default object is a std::map of std::string names, so members
// come out in byte order; the number form is our own (its dump pads
// exponents: 1e-07).
std::string stored_document(const nlohmann::json& document) {
    return host::compact_json(document);
}

std::optional<std::string> document_size_error(std::size_t stored_bytes) {
    if (stored_bytes <= max_document_bytes) {
        return std::nullopt;
    }
    return "The document is too large to store: " + std::to_string(stored_bytes) +
           " bytes, at most " + std::to_string(max_document_bytes) +
           " (8 MiB). Remove what it does not need (pasted text, attachments) and save again";
}

} // namespace fiskora::commands
