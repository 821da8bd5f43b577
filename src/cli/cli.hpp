#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace fiskora::cli {

// fiskora-cli [--db PATH] COMMAND [JSON-ARGS]; args without the program name.
// Returns the exit status: 0 done, 1 the command or the store failed, 2 usage.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace fiskora::cli
