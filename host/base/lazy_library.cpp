#include "lazy_library.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace fiskora::host {
namespace {

[[noreturn]] void fail(const char* what, const char* name) {
    const char* reason = ::dlerror();
    std::fprintf(stderr, "fiskora: %s %s: %s\n", what, name, reason ? reason : "not found");
    std::abort();
}

} // namespace

void* lazy_library_function(const char* soname, const char* name) {
    // A library already open is found again, not loaded twice.
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        fail("cannot load", soname);
    }
    void* found = ::dlsym(library, name);
    if (found == nullptr) {
        fail("cannot find", name);
    }
    return found;
}

} // namespace fiskora::host
