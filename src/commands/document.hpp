#pragma once

#include "src/db/schema.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace fiskora::commands {

// The stored form of a document: compact, object members in ascending byte
// order at every depth, integers as integers, other numbers in the shortest
// form that reads back to the same double, always with a point or an exponent.
std::string stored_document(const nlohmann::json& document);

// The largest stored text of one document, as the store keeps it.
using db::max_document_bytes;

// The refusal of a stored text over max_document_bytes, none when it fits.
std::optional<std::string> document_size_error(std::size_t stored_bytes);

} // namespace fiskora::commands
