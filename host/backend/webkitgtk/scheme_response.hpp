#pragma once

#include "host/backend/backend.hpp"

#include <webkit2/webkit2.h>

#include <optional>
#include <string_view>

namespace fiskora::host::webkitgtk {

// Finishes one request for the page's scheme with the host's answer (its
// status, type, headers and body), or as not found when there is none.
void finish_scheme_request(WebKitURISchemeRequest* request, std::string_view path,
                           std::optional<SchemeResponse> answer);

} // namespace fiskora::host::webkitgtk
