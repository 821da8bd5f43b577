#pragma once

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace fiskora::importing {

inline constexpr const char* doctype_refused =
    "berisi deklarasi DOCTYPE (entitas), ditolak demi keamanan";

// The options every file is parsed with: the DOCTYPE is kept only so that it
// can be refused, and an element's text is kept in the element itself.
inline constexpr unsigned int parse_options =
    pugi::parse_default | pugi::parse_doctype | pugi::parse_embed_pcdata;

// Parses XML from memory without any document type declaration: a DOCTYPE is
// where external entities and entity expansion bombs live, and no file we read
// needs one, so its mere presence refuses the file. pugixml never fetches
// anything outside the buffer and never expands declared entities either.
// Returns the reason on failure.
std::optional<std::string> parse_xml(pugi::xml_document& document, std::string_view bytes);

} // namespace fiskora::importing
