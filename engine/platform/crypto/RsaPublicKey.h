#pragma once
// An RSA public key read from PEM text (SubjectPublicKeyInfo "PUBLIC KEY" or PKCS#1
// "RSA PUBLIC KEY"), encrypting one block with PKCS#1 v1.5 padding.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class RsaPublicKey {
  public:
    RsaPublicKey();
    ~RsaPublicKey();
    RsaPublicKey(RsaPublicKey&&) noexcept;
    RsaPublicKey& operator=(RsaPublicKey&&) noexcept;

    // nullopt when the text holds no RSA public key.
    static std::optional<RsaPublicKey> FromPem(std::string_view pem);

    bool valid() const { return _key != nullptr; }
    // Largest plain text of one block (key bytes minus 11).
    size_t MaxPlainBytes() const;
    // The cipher bytes; nullopt without a key or when the text is too long for one block.
    std::optional<std::string> EncryptPkcs1(std::string_view plain) const;

  private:
    struct Deleter {
        void operator()(void* key) const;
    };
    std::unique_ptr<void, Deleter> _key;
};

}  // namespace Engine
