/*
 * Parses a PEM public key and encrypts small pieces with it through OpenSSL's EVP interface.
 * createRSA yields an owned key, which the encryptor takes over and prepares once, so that encrypt
 * can reuse one context for every piece. A null context marks any failed setup.
 */
#include "Log/RsaPublicKey.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace vlm
{

void EvpKeyDeleter::operator()(EVP_PKEY* key) const
{
    EVP_PKEY_free(key);
}

EvpKey createRSA(const unsigned char* pemText)
{
    if (pemText == nullptr)
        return nullptr;
    // The length -1 means up to the terminating NUL. The BIO reads the caller's text in place, so
    // that text must outlive it.
    BIO* reader = BIO_new_mem_buf(pemText, -1);
    if (reader == nullptr)
        return nullptr;
    EvpKey key(PEM_read_bio_PUBKEY(reader, nullptr, nullptr, nullptr));
    BIO_free(reader);
    // A failed parse leaves its reasons on this thread's error queue; other
    // users of the library (network code) must not find them there.
    ERR_clear_error();
    if (key != nullptr && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return nullptr;
    return key;
}

RsaBlockEncryptor::RsaBlockEncryptor(EvpKey k) : key(std::move(k))
{
    if (key == nullptr)
        return;
    context = EVP_PKEY_CTX_new(key.get(), nullptr);
    // The padding belongs to the encrypt operation, so the init call must come first.
    if (context != nullptr
        && (EVP_PKEY_encrypt_init(context) <= 0 || EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) <= 0))
    {
        EVP_PKEY_CTX_free(context);
        context = nullptr;
    }
}

RsaBlockEncryptor::~RsaBlockEncryptor()
{
    EVP_PKEY_CTX_free(context);
}

long RsaBlockEncryptor::encrypt(const unsigned char* piece, std::size_t size, unsigned char* out,
                                std::size_t outCapacity)
{
    if (context == nullptr)
        return -1;
    // Goes in as the room available and comes back as the bytes written, 128 for a 1024-bit key.
    std::size_t outLength = outCapacity;
    if (EVP_PKEY_encrypt(context, out, &outLength, piece, size) <= 0)
    {
        ERR_clear_error();
        return -1;
    }
    return static_cast<long>(outLength);
}

} // namespace vlm
