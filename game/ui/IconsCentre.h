#pragma once
// The shared icon tables, loaded from the resource "IconsCentreSettings" on first use (and
// again after the loaded tables were released). Without the resource the tables are empty
// and every lookup answers none. The resource is "data/IconsCentreSettings.json" under the
// assets folder unless a source is installed (tests, other content).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ui/IconTables.h"

namespace Corvane::Core {

class IconsCentre {
  public:
    static constexpr const char* ResourceName = "IconsCentreSettings";
    using Source = std::function<std::shared_ptr<IconsCentreSettings>()>;

    static IconsCentre& Instance();
    // An empty source goes back to the assets file.
    static void SetSource(Source source);
    // Drops the loaded tables; the next Instance() loads them again.
    static void Release();
    // Tables from JSON text; none (with the reason in error) when it is not a table.
    static std::shared_ptr<IconsCentreSettings> FromJson(const std::string& json,
                                                         std::string* error = nullptr);

    const IconsCentreSettings& settings() const { return *_settings; }

    const std::vector<CharacterIconGroup>& GetCharacterIconGroups() const;
    std::optional<std::string> GetCharacterRoundIcon(CharacterType type) const;
    const std::vector<WeaponIconGroup>& GetWeaponIconGroups() const;
    const std::vector<ChestIconGroup>& GetChestIconGroups() const;
    const ChestIconGroup* GetChestIconGroup(ChestType type) const;
    const std::vector<ShopIconGroup>& GetShopIconGroups() const;
    std::optional<std::string> GetShopIconByItemType(ShopItemType type) const;

  private:
    std::shared_ptr<IconsCentreSettings> _settings;
};

}  // namespace Corvane::Core
