#include "cli.hpp"
#include "host/base/private_files.hpp"

#include <iostream>

int main(int argc, char** argv) {
    (void)fiskora::host::process_umask(); // read while this is the only thread
    std::vector<std::string> args(argv + 1, argv + argc);
    return fiskora::cli::run(args, std::cout, std::cerr);
}
