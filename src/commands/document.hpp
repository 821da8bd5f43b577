#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace fiskora::commands {

// The stored form of a document: compact, object members in ascending byte
// order at every depth, integers as integers, other numbers in the shortest
// form that reads back to the same double, always with a point or an exponent.
std::string stored_document(const nlohmann::json& document);

} // namespace fiskora::commands
