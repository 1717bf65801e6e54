#pragma once

#include <cstddef>
#include <memory>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct evp_pkey_ctx_st EVP_PKEY_CTX;

namespace vlm
{

struct EvpKeyDeleter
{
    void operator()(EVP_PKEY* key) const;
};
using EvpKey = std::unique_ptr<EVP_PKEY, EvpKeyDeleter>;

// Reads an RSA public key in PEM form (SubjectPublicKeyInfo) from NUL-terminated
// text. Null when the text does not parse or holds another kind of key.
EvpKey createRSA(const unsigned char* pemText);

// Encrypts pieces with an RSA public key and the PKCS#1 v1.5 encryption scheme.
// One object per key; not for concurrent use.
class RsaBlockEncryptor
{
public:
    // The key is kept for the encryptor's life; a null key encrypts nothing.
    explicit RsaBlockEncryptor(EvpKey key);
    ~RsaBlockEncryptor();

    RsaBlockEncryptor(const RsaBlockEncryptor&) = delete;
    RsaBlockEncryptor& operator=(const RsaBlockEncryptor&) = delete;

    bool hasKey() const { return context != nullptr; }

    // Encrypts `size` bytes into `out` (room for `outCapacity` bytes) and
    // returns the length of the result, or -1 when encryption fails (no key,
    // a piece too long for the key, a result larger than the room given).
    long encrypt(const unsigned char* piece, std::size_t size, unsigned char* out, std::size_t outCapacity);

private:
    EvpKey key;
    EVP_PKEY_CTX* context = nullptr;
};

} // namespace vlm
