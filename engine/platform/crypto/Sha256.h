#pragma once
// SHA-256 digests.

#include <string>
#include <string_view>

namespace Engine {

class Sha256 {
  public:
    // The 32 raw digest bytes.
    static std::string Digest(std::string_view bytes);
    // 64 lower-case hexadecimal digits.
    static std::string Hex(std::string_view bytes);
};

}  // namespace Engine
