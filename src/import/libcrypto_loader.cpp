// libcrypto, for the SHA-256 of import files, is loaded the first time an
// import needs it, not when the program starts (host/base/lazy_library.hpp).
#include "host/base/lazy_library.hpp"

#include <openssl/evp.h>

#define FISKORA_FORWARD(result, name, params, args)                                                \
    FISKORA_LAZY_FORWARD("libcrypto.so.3", result, name, params, args)

// clang-format off
FISKORA_FORWARD(EVP_MD*, EVP_MD_fetch, (OSSL_LIB_CTX* ctx, const char* algorithm,
                                        const char* properties), (ctx, algorithm, properties))
FISKORA_FORWARD(EVP_MD_CTX*, EVP_MD_CTX_new, (void), ())
FISKORA_FORWARD(void, EVP_MD_CTX_free, (EVP_MD_CTX* ctx), (ctx))
FISKORA_FORWARD(int, EVP_DigestInit_ex2, (EVP_MD_CTX* ctx, const EVP_MD* type,
                                          const OSSL_PARAM params[]), (ctx, type, params))
FISKORA_FORWARD(int, EVP_DigestUpdate, (EVP_MD_CTX* ctx, const void* d, size_t cnt),
                (ctx, d, cnt))
FISKORA_FORWARD(int, EVP_DigestFinal_ex, (EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s),
                (ctx, md, s))
// clang-format on
