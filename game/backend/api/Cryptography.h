#pragma once
// The score upload's encryption: texts RSA-encrypted (PKCS#1 v1.5, one block) under the
// shipped public key and sent as Base64, and the SHA-256 hash over the values of a form text
// that lets the service check nothing was changed on the way.

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/crypto/RsaPublicKey.h"
#include "engine/platform/http/WwwForm.h"

namespace Corvane::SDK {

class Cryptography {
  public:
    static constexpr const char* MissingKeyText = "error.cfg is missing, download it from API";
    static constexpr const char* NoKeyText =
        "The RSA engine has not been initialized with a certificate yet.";

    // Reads the PEM text; false (logged) when it holds no RSA public key.
    bool LoadKey(std::string_view pemText);
    // The key file named by the settings, else the asset "keys/error.pem".
    bool LoadKeyFromSettings();
    bool HasKey() const { return !buzzstring.empty() && public_key.valid(); }

    // Base64 of the cipher; nullopt (logged) without a key or for a text too long.
    std::optional<std::string> DoEncrypt(std::string_view text) const;
    // Fields "code", "v", "s"; nullopt when any of them cannot be encrypted.
    std::optional<Engine::WwwForm> EncryptForm(std::string_view toEncryptAsHash,
                                               std::string_view toEncryptAsCode,
                                               std::string_view toEncryptAsV) const;

    static std::string StripForHashing(std::string_view text);
    static std::string ConvertToHash256(std::string_view text);
    static std::optional<std::string> ConvertFromBase64String(std::string_view text);

    std::string buzzstring;
    Engine::RsaPublicKey public_key;
};

}  // namespace Corvane::SDK
