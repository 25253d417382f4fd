#pragma once
// The secret of this install that signs the protected settings store: 32 random bytes from the
// system's cryptographic source, made on first use and kept as hex in a file of its own that
// only the owner may read (0600). A missing or damaged key file is replaced by a new key, which
// makes every file signed with the old one fail its check. The key is never logged.

#include <array>
#include <filesystem>
#include <optional>

namespace Engine {

class InstallKey {
  public:
    static constexpr size_t Size = 32;
    using Bytes = std::array<unsigned char, Size>;

    // Empty only when no key can be read or made (the store then cannot save).
    static std::optional<Bytes> LoadOrCreate(const std::filesystem::path& file);
};

}  // namespace Engine
