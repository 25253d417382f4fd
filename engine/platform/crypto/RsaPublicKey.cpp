/*
 * Reads a public key through OpenSSL's decoder and encrypts single blocks with it. FromPem is what
 * puts a key into an object; a default-constructed one holds none, and its methods answer 0 or
 * nullopt. The key is kept as a void pointer with its own deleter, so the header needs no OpenSSL
 * types.
 */
#include "engine/platform/crypto/RsaPublicKey.h"

#include <openssl/decoder.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace Engine {

void RsaPublicKey::Deleter::operator()(void* key) const {
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key));
}

RsaPublicKey::RsaPublicKey() = default;
RsaPublicKey::~RsaPublicKey() = default;
// Moving hands the key over and leaves the source without one, so valid() on it turns false.
RsaPublicKey::RsaPublicKey(RsaPublicKey&&) noexcept = default;
RsaPublicKey& RsaPublicKey::operator=(RsaPublicKey&&) noexcept = default;

std::optional<RsaPublicKey> RsaPublicKey::FromPem(std::string_view pem) {
    EVP_PKEY* key = nullptr;
    OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(
        &key, "PEM", nullptr, "RSA", EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
    if (!decoder) return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(pem.data());
    size_t len = pem.size();
    bool ok = OSSL_DECODER_from_data(decoder, &data, &len) == 1 && key != nullptr;
    OSSL_DECODER_CTX_free(decoder);
    // The decoder may have set key even when the result is refused, so it is freed here;
    // EVP_PKEY_free accepts null.
    if (!ok || EVP_PKEY_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    RsaPublicKey out;
    out._key.reset(key);
    return out;
}

size_t RsaPublicKey::MaxPlainBytes() const {
    if (!_key) return 0;
    int size = EVP_PKEY_get_size(static_cast<EVP_PKEY*>(_key.get()));
    // The padding takes at least 11 bytes of the block: a 2048-bit key has 256 bytes and leaves
    // 245 for the text.
    return size > 11 ? static_cast<size_t>(size - 11) : 0;
}

std::optional<std::string> RsaPublicKey::EncryptPkcs1(std::string_view plain) const {
    if (!_key || plain.size() > MaxPlainBytes()) return std::nullopt;
    auto* key = static_cast<EVP_PKEY*>(_key.get());
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    std::optional<std::string> result;
    size_t len = 0;
    // The call with a null output only asks for the buffer size; the second encrypts and sets len
    // to the bytes written.
    if (ctx && EVP_PKEY_encrypt_init(ctx) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
        EVP_PKEY_encrypt(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                         plain.size()) == 1) {
        std::string out(len, '\0');
        if (EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                             reinterpret_cast<const unsigned char*>(plain.data()),
                             plain.size()) == 1) {
            out.resize(len);
            result = std::move(out);
        }
    }
    // Reached on success and failure alike, and accepts a null ctx.
    EVP_PKEY_CTX_free(ctx);
    return result;
}

}  // namespace Engine
