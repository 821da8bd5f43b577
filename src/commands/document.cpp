#include "document.hpp"

namespace fiskora::commands {

// nlohmann's default object is a std::map<std::string, ...>, whose order is the
// byte order of the names, and its number output is already the shortest
// round-trip form with ".0" added to whole doubles.
std::string stored_document(const nlohmann::json& document) {
    return document.dump();
}

} // namespace fiskora::commands
