#include "host/base/private_files.hpp"
#include "src/app/app.hpp"

int main(int argc, char** argv) {
    // Read while this is the only thread.
    (void)fiskora::host::process_umask();
    return fiskora::app::run(argc, argv);
}
