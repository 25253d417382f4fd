#pragma once
// An RSA key pair made fresh for one test, so no private key ever lives in the repository.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Tests {

class TestRsaKeyPair {
  public:
    explicit TestRsaKeyPair(int bits = 2048);
    ~TestRsaKeyPair();
    TestRsaKeyPair(const TestRsaKeyPair&) = delete;
    TestRsaKeyPair& operator=(const TestRsaKeyPair&) = delete;

    std::string PublicPem() const;   // "-----BEGIN PUBLIC KEY-----" ...
    std::string PrivatePem() const;  // PKCS#8 "-----BEGIN PRIVATE KEY-----" ...
    // PKCS#1 v1.5 decryption; nullopt when the block does not decrypt.
    std::optional<std::string> Decrypt(std::string_view cipher) const;

  private:
    void* _key = nullptr;
};

}  // namespace Tests
