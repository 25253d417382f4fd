/*
 * Wraps OpenSSL's digest, random and compare calls for byte strings; a failed digest or random
 * call becomes a std::runtime_error, so no caller gets a partly filled result.
 */
#include "common/auth/Crypto.h"

#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "common/auth/Base64Url.h"

namespace Auth {

std::string Sha256(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return std::string(reinterpret_cast<char*>(digest), size);
}

std::string Sha256Hex(std::string_view bytes) {
    static constexpr char HexDigits[] = "0123456789abcdef";
    std::string digest = Sha256(bytes);
    std::string out;
    out.reserve(digest.size() * 2);
    for (unsigned char c : digest) {
        // The high half goes first: byte 0x3A gives "3" (0x3A >> 4 is 3) and then "a" (0x3A & 15
        // is 10).
        out += HexDigits[c >> 4];
        out += HexDigits[c & 15];
    }
    return out;
}

std::string RandomBytes(size_t count) {
    std::string out(count, '\0');
    if (count > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("random source failed");
    return out;
}

std::string RandomToken(size_t bytes) {
    return Base64UrlEncode(RandomBytes(bytes));
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Lengths are compared first because CRYPTO_memcmp reads a.size() bytes from both texts;
    // unequal lengths return at once.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace Auth
