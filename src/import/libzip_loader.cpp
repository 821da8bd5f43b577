// libzip, for reading workbooks, is loaded by the first import of one, not
// when the program starts (host/base/lazy_library.hpp). It brings libcrypto
// with it.
#include "host/base/lazy_library.hpp"

#include <zip.h>

// Each entry below repeats one libzip function's result, name and parameters and hands them to
// FISKORA_LAZY_FORWARD, with the library's file name given once here. The parameter list must
// match the declaration in zip.h, and the last argument must pass the same names on in the same
// order, as zip_fread does with a0, a1 and a2. Both lists stand in parentheses so that their
// commas do not split them into further macro arguments. A libzip function newly called by the
// program needs its own entry to be forwarded this way.
#define FISKORA_FORWARD(result, name, params, args)                                                \
    FISKORA_LAZY_FORWARD("libzip.so.4", result, name, params, args)

// clang-format off
FISKORA_FORWARD(void, zip_discard,
                (zip_t* a0),
                (a0))
FISKORA_FORWARD(void, zip_error_fini,
                (zip_error_t* a0),
                (a0))
FISKORA_FORWARD(void, zip_error_init,
                (zip_error_t* a0),
                (a0))
FISKORA_FORWARD(const char*, zip_error_strerror,
                (zip_error_t* a0),
                (a0))
FISKORA_FORWARD(int, zip_fclose,
                (zip_file_t* a0),
                (a0))
FISKORA_FORWARD(zip_file_t*, zip_fopen_index,
                (zip_t* a0, zip_uint64_t a1, zip_flags_t a2),
                (a0, a1, a2))
FISKORA_FORWARD(zip_int64_t, zip_fread,
                (zip_file_t* a0, void* a1, zip_uint64_t a2),
                (a0, a1, a2))
FISKORA_FORWARD(zip_t*, zip_open_from_source,
                (zip_source_t* a0, int a1, zip_error_t* a2),
                (a0, a1, a2))
FISKORA_FORWARD(zip_source_t*, zip_source_buffer_create,
                (const void* a0, zip_uint64_t a1, int a2, zip_error_t* a3),
                (a0, a1, a2, a3))
FISKORA_FORWARD(void, zip_source_free,
                (zip_source_t* a0),
                (a0))
FISKORA_FORWARD(int, zip_stat,
                (zip_t* a0, const char* a1, zip_flags_t a2, zip_stat_t* a3),
                (a0, a1, a2, a3))
FISKORA_FORWARD(void, zip_stat_init,
                (zip_stat_t* a0),
                (a0))
FISKORA_FORWARD(const char*, zip_strerror,
                (zip_t* a0),
                (a0))
// clang-format on
