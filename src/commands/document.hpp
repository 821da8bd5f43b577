#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace fiskora::commands {

// The stored form of a document: compact, object members in ascending byte
// order at every depth, integers as integers, other numbers in the shortest
// form that reads back to the same double, always with a point or an exponent.
std::string stored_document(const nlohmann::json& document);

// The largest stored text of one document (data or metadata). Far above any
// return the page writes, while every update of a document keeps its old text
// in the history, so one oversized paste would grow the store by its size
// again at every save.
inline constexpr std::size_t max_document_bytes = 8 * 1024 * 1024;

// The refusal of a stored text over max_document_bytes, none when it fits.
std::optional<std::string> document_size_error(std::size_t stored_bytes);

} // namespace fiskora::commands
