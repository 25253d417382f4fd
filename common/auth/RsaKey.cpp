/*
 * Holds an OpenSSL EVP_PKEY behind a shared pointer and signs, verifies and exports with it. The
 * constructor is private, so a new key comes from Generate, FromPem or FromModulusExponent, which
 * also set the flag for a private half; PrivatePem, PublicOnly and SignSha256 go by that flag.
 * Loading reports bad input as an empty optional, signing and export report failure as an empty
 * string, and Generate and PublicOnly throw.
 */
#include "common/auth/RsaKey.h"

#include <stdexcept>
#include <vector>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace Auth {

namespace {

// Deleters like this one let std::unique_ptr release OpenSSL objects on every return path.
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct CtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};

// Takes over the caller's reference; the key is freed when the last RsaKey sharing it goes away.
std::shared_ptr<EVP_PKEY> Own(EVP_PKEY* key) {
    return {key, EVP_PKEY_free};
}

// The data pointer leads into the BIO's own memory, so the text is copied out before the caller
// frees the BIO.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// With raw null, OpenSSL allocates the number and the caller must free it. The bytes come out
// big-endian without leading zeros: exponent 65537 gives the three bytes 01 00 01.
std::string BigNumParam(EVP_PKEY* key, const char* name) {
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) return {};
    std::unique_ptr<BIGNUM, BnFree> bn(raw);
    std::string out(static_cast<size_t>(BN_num_bytes(bn.get())), '\0');
    BN_bn2bin(bn.get(), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

// False for null as well, so a failed PEM read and a key of another type, such as EC, take the
// same path in FromPem.
bool IsRsa(EVP_PKEY* key) {
    return key && EVP_PKEY_is_a(key, "RSA");
}

}  // namespace

RsaKey::RsaKey(std::shared_ptr<EVP_PKEY> key, bool hasPrivate)
    : _key(std::move(key)), _hasPrivate(hasPrivate) {}

RsaKey RsaKey::Generate(int bits) {
    // Smaller requests are raised without an error: 1024 gives a 2048-bit key.
    if (bits < 2048) bits = 2048;
    EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned>(bits));
    if (!key) throw std::runtime_error("RSA key generation failed");
    return RsaKey(Own(key), true);
}

std::optional<RsaKey> RsaKey::FromPem(std::string_view pem) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return std::nullopt;
    // The marker occurs in both "BEGIN PRIVATE KEY" and "BEGIN RSA PRIVATE KEY"; text without it
    // is read as a public key.
    if (pem.find("PRIVATE KEY") != std::string_view::npos) {
        EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
        if (!IsRsa(key)) {
            // key may be null here, which EVP_PKEY_free accepts.
            EVP_PKEY_free(key);
            return std::nullopt;
        }
        return RsaKey(Own(key), true);
    }
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    if (!IsRsa(key)) {
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    return RsaKey(Own(key), false);
}

std::optional<RsaKey> RsaKey::FromModulusExponent(std::string_view n, std::string_view e) {
    // This 2048 counts bytes, while the one below counts bits. A modulus of 256 bytes passes the
    // lower bound only if its top bit is set, since BN_num_bits ignores leading zeros.
    if (n.empty() || e.empty() || n.size() > 2048) return std::nullopt;
    std::unique_ptr<BIGNUM, BnFree> bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(n.data()),
                                                 static_cast<int>(n.size()), nullptr));
    std::unique_ptr<BIGNUM, BnFree> be(BN_bin2bn(reinterpret_cast<const unsigned char*>(e.data()),
                                                 static_cast<int>(e.size()), nullptr));
    if (!bn || !be || BN_num_bits(bn.get()) < 2048) return std::nullopt;
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    if (!build) return std::nullopt;
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, bn.get());
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, be.get());
    // The builder refers to bn and be until this call copies them into params, so both must live
    // up to here; the builder itself can go right after.
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(build);
    OSSL_PARAM_BLD_free(build);
    if (!params) return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* key = nullptr;
    bool ok = ctx && EVP_PKEY_fromdata_init(ctx.get()) == 1 &&
              EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params) == 1;
    // The new key has its own copy of the numbers, so params is freed on success and failure
    // alike.
    OSSL_PARAM_free(params);
    if (!ok) {
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    return RsaKey(Own(key), false);
}

int RsaKey::Bits() const {
    return EVP_PKEY_get_bits(_key.get());
}

std::string RsaKey::PrivatePem() const {
    if (!_hasPrivate) return {};
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // No cipher is passed, so the PEM comes out unencrypted.
    if (!PEM_write_bio_PrivateKey(bio.get(), _key.get(), nullptr, nullptr, 0, nullptr, nullptr))
        return {};
    return BioText(bio.get());
}

std::string RsaKey::PublicPem() const {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_PUBKEY(bio.get(), _key.get())) return {};
    return BioText(bio.get());
}

std::string RsaKey::Modulus() const {
    return BigNumParam(_key.get(), OSSL_PKEY_PARAM_RSA_N);
}
std::string RsaKey::Exponent() const {
    return BigNumParam(_key.get(), OSSL_PKEY_PARAM_RSA_E);
}

// Rebuilds the key from modulus and exponent, so the result holds no private numbers. Clearing the
// flag on a copy would not do, as the copy would share the private EVP_PKEY.
RsaKey RsaKey::PublicOnly() const {
    if (!_hasPrivate) return *this;
    auto key = FromModulusExponent(Modulus(), Exponent());
    if (!key) throw std::runtime_error("RSA public key extraction failed");
    return *key;
}

std::string RsaKey::SignSha256(std::string_view data) const {
    if (!_hasPrivate) return {};
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // pctx belongs to ctx and is freed with it.
    EVP_PKEY_CTX* pctx = nullptr;
    if (!ctx || EVP_DigestSignInit(ctx.get(), &pctx, EVP_sha256(), nullptr, _key.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1)
        return {};
    size_t size = 0;
    auto in = reinterpret_cast<const unsigned char*>(data.data());
    // The call without a buffer only asks for the largest signature size, 256 bytes for a 2048-bit
    // key; the second call signs.
    if (EVP_DigestSign(ctx.get(), nullptr, &size, in, data.size()) != 1) return {};
    std::string out(size, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size, in,
                       data.size()) != 1)
        return {};
    // The second call sets size to the bytes it really wrote.
    out.resize(size);
    return out;
}

bool RsaKey::VerifySha256(std::string_view data, std::string_view signature) const {
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    EVP_PKEY_CTX* pctx = nullptr;
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha256(), nullptr, _key.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1)
        return false;
    // Only 1 means a match; 0 is a mismatch and a negative value an error, so the result must not
    // be used as a bool directly.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}

}  // namespace Auth
