// libsodium, for the signatures of updates, is loaded on the first update
// check, not when the program starts (host/base/lazy_library.hpp).
#include "host/base/lazy_library.hpp"

#include <sodium.h>

#define FISKORA_FORWARD(result, name, params, args)                                                \
    FISKORA_LAZY_FORWARD("libsodium.so.23", result, name, params, args)

// clang-format off
FISKORA_FORWARD(int, sodium_init, (void), ())
FISKORA_FORWARD(int, sodium_base642bin,
                (unsigned char* const bin, const size_t bin_maxlen, const char* const b64,
                 const size_t b64_len, const char* const ignore, size_t* const bin_len,
                 const char** const b64_end, const int variant),
                (bin, bin_maxlen, b64, b64_len, ignore, bin_len, b64_end, variant))
FISKORA_FORWARD(char*, sodium_bin2base64,
                (char* const b64, const size_t b64_maxlen, const unsigned char* const bin,
                 const size_t bin_len, const int variant),
                (b64, b64_maxlen, bin, bin_len, variant))
FISKORA_FORWARD(int, crypto_generichash,
                (unsigned char* out, size_t outlen, const unsigned char* in,
                 unsigned long long inlen, const unsigned char* key, size_t keylen),
                (out, outlen, in, inlen, key, keylen))
FISKORA_FORWARD(int, crypto_sign_verify_detached,
                (const unsigned char* sig, const unsigned char* m, unsigned long long mlen,
                 const unsigned char* pk),
                (sig, m, mlen, pk))
// clang-format on
