#pragma once
// Where this install keeps the player's own files (stored settings, caches): MIREFALL_DATA_DIR
// when set, else $XDG_DATA_HOME/mirefall, else ~/.local/share/mirefall. The folder is not
// created here; whoever writes into it does that.

#include <filesystem>

namespace Engine {

class UserDataFolder {
  public:
    static std::filesystem::path Path();
};

}  // namespace Engine
