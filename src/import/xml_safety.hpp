#pragma once

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace fiskora::importing {

// Parses XML from memory without any document type declaration: a DOCTYPE is
// where external entities and entity expansion bombs live, and no file we read
// needs one, so its mere presence refuses the file. pugixml never fetches
// anything outside the buffer and never expands declared entities either.
// Returns the reason on failure.
inline constexpr const char* doctype_refused =
    "berisi deklarasi DOCTYPE (entitas), ditolak demi keamanan";

std::optional<std::string> parse_xml(pugi::xml_document& document, std::string_view bytes);

} // namespace fiskora::importing
