#include "src/import/xml_safety.hpp"

namespace fiskora::importing {

std::optional<std::string> parse_xml(pugi::xml_document& document, std::string_view bytes) {
    // An element's text is kept in the element itself rather than in a child
    // node of its own: the files we read are mostly small elements of text,
    // so the document needs about a third less memory and builds faster.
    // text() reads it either way, and that is all we read text through.
    const auto result =
        document.load_buffer(bytes.data(), bytes.size(), parse_options, pugi::encoding_auto);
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
