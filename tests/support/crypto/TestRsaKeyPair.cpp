#include "tests/support/crypto/TestRsaKeyPair.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace Tests {

namespace {
std::string Drain(BIO* bio) {
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<size_t>(len));
    BIO_free(bio);
    return out;
}
}  // namespace

TestRsaKeyPair::TestRsaKeyPair(int bits) {
    _key = EVP_RSA_gen(static_cast<unsigned>(bits));
}

TestRsaKeyPair::~TestRsaKeyPair() {
    EVP_PKEY_free(static_cast<EVP_PKEY*>(_key));
}

std::string TestRsaKeyPair::PublicPem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, static_cast<EVP_PKEY*>(_key));
    return Drain(bio);
}

std::string TestRsaKeyPair::PrivatePem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(_key), nullptr, nullptr, 0, nullptr,
                             nullptr);
    return Drain(bio);
}

std::optional<std::string> TestRsaKeyPair::Decrypt(std::string_view cipher) const {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(static_cast<EVP_PKEY*>(_key), nullptr);
    std::optional<std::string> result;
    size_t len = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.data());
    if (ctx && EVP_PKEY_decrypt_init(ctx) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
        EVP_PKEY_decrypt(ctx, nullptr, &len, in, cipher.size()) == 1) {
        std::string out(len, '\0');
        if (EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &len, in,
                             cipher.size()) == 1) {
            out.resize(len);
            result = std::move(out);
        }
    }
    EVP_PKEY_CTX_free(ctx);
    return result;
}

}  // namespace Tests
