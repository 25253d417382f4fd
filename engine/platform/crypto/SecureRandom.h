#pragma once
// Bytes from the operating system's cryptographic random source (nonces, tokens); never the
// game's seeded or engine random.

#include <string>

namespace Engine {

class SecureRandom {
  public:
    // Throws std::runtime_error when the source fails: a weak fallback would be worse.
    static std::string Bytes(size_t count);
};

}  // namespace Engine
