#include "src/import/xml_safety.hpp"

namespace fiskora::importing {

std::optional<std::string> parse_xml(pugi::xml_document& document, std::string_view bytes) {
    const auto result = document.load_buffer(
        bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
    if (!result) {
        return std::string(result.description()) + " (posisi " + std::to_string(result.offset) +
               ")";
    }
    for (const auto& node : document.children()) {
        if (node.type() == pugi::node_doctype) {
            return std::string(doctype_refused);
        }
    }
    if (!document.document_element()) {
        return std::string("tidak berisi elemen XML");
    }
    return std::nullopt;
}

} // namespace fiskora::importing
