#pragma once
// Files that hold secrets (private keys, the authorisation value): written readable by the
// owner only, and refused when others may read them.

#include <optional>
#include <string>

namespace Services::Web {

class SecretFile {
  public:
    // The whole file; nothing (with the reason) when absent or readable by others.
    static std::optional<std::string> Read(const std::string& path, std::string& error);
    static bool Write(const std::string& path, const std::string& content, std::string& error);
    static bool WritePublic(const std::string& path, const std::string& content,
                            std::string& error);
    // The file's content, or a new random value written there first.
    static std::optional<std::string> ReadOrCreateRandom(const std::string& path,
                                                         std::string& error);
};

}  // namespace Services::Web
