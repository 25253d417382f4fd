/*
 * Hashes a whole buffer in one call, as raw bytes or as hex text made from them.
 */
#include "engine/platform/crypto/Sha256.h"

#include <openssl/evp.h>

namespace Engine {

std::string Sha256::Digest(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<char*>(md), len);
}

std::string Sha256::Hex(std::string_view bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Unsigned, so the shift yields an index from 0 to 15: byte 0xAF becomes "af".
    for (unsigned char c : Digest(bytes)) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

}  // namespace Engine
