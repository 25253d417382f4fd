#pragma once
// Digests and random values the token code needs: SHA-256 (the key id, the hashed nonce,
// stored token hashes) and random bytes from the system's cryptographic source.

#include <string>
#include <string_view>

namespace Auth {

std::string Sha256(std::string_view bytes);
// 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
std::string RandomBytes(size_t count);
// Random bytes as URL-safe Base64; 32 bytes make a 43-character token.
std::string RandomToken(size_t bytes = 32);
// Comparison whose time does not depend on where the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace Auth
