#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

// A key pair made for one test, so the test can read back what the logger
// encrypted. The application's own private key is never part of the sources.
class TestRsaKeys
{
public:
    explicit TestRsaKeys(unsigned bits = 1024) : key(EVP_RSA_gen(bits))
    {
        if (key == nullptr)
            throw std::runtime_error("RSA key generation failed");
        BIO* out = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(out, key.get());
        char* text = nullptr;
        const long size = BIO_get_mem_data(out, &text);
        publicPem.assign(text, static_cast<std::size_t>(size));
        BIO_free(out);
    }

    const std::string& publicKeyPem() const { return publicPem; }

    // Decrypts a sequence of 128-byte blocks and joins the pieces. A block that
    // does not decrypt (or a short tail) sets `failures`.
    std::string decryptBlocks(const std::string& blocks, int* failures = nullptr) const
    {
        std::string text;
        int failed = 0;
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                        &EVP_PKEY_CTX_free);
        EVP_PKEY_decrypt_init(ctx.get());
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING);
        for (std::size_t at = 0; at < blocks.size(); at += 128)
        {
            if (blocks.size() - at < 128)
            {
                ++failed;
                break;
            }
            unsigned char piece[128];
            std::size_t length = sizeof(piece);
            if (EVP_PKEY_decrypt(ctx.get(), piece, &length, reinterpret_cast<const unsigned char*>(blocks.data() + at),
                                 128)
                <= 0)
            {
                ++failed;
                continue;
            }
            text.append(reinterpret_cast<const char*>(piece), length);
        }
        if (failures != nullptr)
            *failures = failed;
        return text;
    }

private:
    struct KeyDeleter
    {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    std::unique_ptr<EVP_PKEY, KeyDeleter> key;
    std::string publicPem;
};
