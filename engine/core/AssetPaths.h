#pragma once
// Where the game's files are: the folder named by MIREFALL_ASSETS, else the assets folder of
// the source tree this was built from. Asset names are relative ("Sprites/Ghost.svg"); one
// that climbs out of the folder or is absolute is refused, so authored or downloaded names
// cannot point the loaders at other files.

#include <optional>
#include <string>

namespace Engine {

class AssetPaths {
  public:
    static std::string Root();
    // The file for an asset name; nullopt when the name is empty, absolute or uses "..".
    static std::optional<std::string> Resolve(const std::string& relative);
};

}  // namespace Engine
