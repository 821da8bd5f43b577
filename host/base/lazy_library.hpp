#pragma once

// Libraries that only some tasks need are loaded the first time one of their
// functions is called, not when the program starts: every library loaded at
// start-up costs its own loading and makes the dynamic loader's symbol lookups
// slower for all the others until the window shows. Each function the program
// calls is defined once with the library's own signature (its header declares
// it) and forwards to the library's, found once with dlsym:
//
//   FISKORA_LAZY_FORWARD("libfoo.so.1", int, foo_open, (const char* path), (path))
//
// The library is opened RTLD_LOCAL, so nothing else in the process binds to
// it, and dlsym on its handle searches it first: a definition here never finds
// itself. The package depends on each such library (FiskoraInstall.cmake); if
// one is missing all the same, the program ends with a message naming it.

namespace fiskora::host {

// The function `name` of the shared library `soname`, loading it on first use.
void* lazy_library_function(const char* soname, const char* name);

} // namespace fiskora::host

#define FISKORA_LAZY_FORWARD(soname, result, name, params, args)                                   \
    extern "C" result name params {                                                                \
        static const auto function = reinterpret_cast<decltype(&::name)>(                          \
            ::fiskora::host::lazy_library_function(soname, #name));                                \
        return function args;                                                                      \
    }
