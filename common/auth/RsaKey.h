#pragma once
// An RSA key, private or public only, as RS256 tokens use it: signing and verifying with
// SHA-256 and PKCS#1 v1.5 padding, PEM in and out, and the modulus and exponent a key set
// publishes. Copies share the same key; a key is never changed after it is made, so one key
// can verify on many threads at once.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace Auth {

class RsaKey {
  public:
    // A fresh key pair; the size is at least 2048 bits.
    static RsaKey Generate(int bits = 2048);
    // PKCS#8 or traditional PEM of a private key, or SubjectPublicKeyInfo PEM of a public one.
    static std::optional<RsaKey> FromPem(std::string_view pem);
    // Big-endian modulus and exponent bytes (as a key set carries them, decoded).
    static std::optional<RsaKey> FromModulusExponent(std::string_view n, std::string_view e);

    bool HasPrivate() const { return _hasPrivate; }
    int Bits() const;
    // PKCS#8 PEM; empty for a public key.
    std::string PrivatePem() const;
    std::string PublicPem() const;
    std::string Modulus() const;
    std::string Exponent() const;
    RsaKey PublicOnly() const;

    // RSASSA-PKCS1-v1_5 with SHA-256; empty when the key has no private half.
    std::string SignSha256(std::string_view data) const;
    bool VerifySha256(std::string_view data, std::string_view signature) const;

  private:
    RsaKey(std::shared_ptr<EVP_PKEY> key, bool hasPrivate);

    std::shared_ptr<EVP_PKEY> _key;
    bool _hasPrivate = false;
};

}  // namespace Auth
