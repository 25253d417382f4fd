#pragma once
// The authored weapon table (assets/data/weapon_table.json): per weapon, how its power-up
// starts, its pictures and its upgrade costs. The shooting path, the power-up framework and
// the figures' pictures look entries up here by weapon type; effect values come from the game
// configuration.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/DataFiles.h"
#include "common/records/JsonRecord.h"
#include "game/match/scriptable/WeaponParam.h"

namespace Corvane::Gameplay::Scriptable {

class WeaponDataScriptable {
  public:
    static constexpr std::string_view DefaultFileName = "weapon_table.json";

    std::vector<WeaponParam> weaponParams;

    // Reads the table; problems are logged as warnings naming the file. Nothing when the
    // file cannot be used at all (the error is logged and handed back).
    static std::optional<WeaponDataScriptable> Load(const std::filesystem::path& file,
                                                    std::string* error = nullptr);
    static std::optional<WeaponDataScriptable> LoadDefault(std::string* error = nullptr);

    const WeaponParam* GetWeaponParam(Core::WeaponType weaponType) const;
    // The configured effect value of the game configuration at that level.
    float PowerUpEffectValue(Core::WeaponType powerUpType, int currentLevel) const;
    int PowerUpKillsNeeded(Core::WeaponType powerUpType) const;
    int PowerUpCardCost(Core::WeaponType powerUpType, int levelToUpgrade) const;
    int PowerUpCoinCost(Core::WeaponType powerUpType, int levelToUpgrade) const;

    bool operator==(const WeaponDataScriptable&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("weaponParams", r.weaponParams);
    }
};

}  // namespace Corvane::Gameplay::Scriptable
