/*
 * Fills a string with bytes from OpenSSL's RAND_bytes; a count of 0 gives an empty string without
 * asking the source.
 */
#include "engine/platform/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace Engine {

std::string SecureRandom::Bytes(size_t count) {
    std::string out(count, '\0');
    if (count > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("cryptographic random source failed");
    return out;
}

}  // namespace Engine
