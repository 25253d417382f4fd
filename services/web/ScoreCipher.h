#pragma once
// The private half of the score-upload key. The client encrypts the upload's fields with the
// public half it ships (RSA, PKCS#1 v1.5, Base64); the service decrypts them here. The key is
// made at first start in the service's data folder (readable by the owner only), never
// shipped, and its public half is written beside it for the client build.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace Services::Web {

class ScoreCipher {
  public:
    // Reads PRIVATE_PEM_PATH, or makes a new key there (and PUBLIC_PEM_PATH) when absent.
    static std::optional<ScoreCipher> LoadOrCreate(const std::string& privatePemPath,
                                                   const std::string& publicPemPath,
                                                   std::string& error);
    static std::optional<ScoreCipher> FromPem(std::string_view privatePem, std::string& error);

    // The clear text of a Base64 field; nothing when it is not Base64 or not ours.
    std::optional<std::string> Decrypt(std::string_view base64) const;
    std::string PublicPem() const;

    static std::optional<std::string> DecodeBase64(std::string_view text);

  private:
    explicit ScoreCipher(std::shared_ptr<EVP_PKEY> key) : _key(std::move(key)) {}
    std::shared_ptr<EVP_PKEY> _key;
};

}  // namespace Services::Web
