#pragma once
// The game configuration the operator maintains: read once at start from a JSON file (the
// project ships the default the client also reads locally), checked as a GameConfiguration,
// and served as it stands. The medal event's configuration is read out of it for the rules.

#include <memory>
#include <optional>
#include <string>

#include "common/records/GameConfiguration.h"
#include "common/records/MedalEventConfig.h"

namespace Services::Web {

class GameConfigFile {
  public:
    static std::shared_ptr<const GameConfigFile> Load(const std::string& path, std::string& error);
    static std::shared_ptr<const GameConfigFile> FromText(const std::string& text,
                                                          std::string& error);
    // The file shipped with the project.
    static std::string DefaultPath();

    const Corvane::Core::GameConfiguration& config() const { return _config; }
    const Corvane::Core::Json& json() const { return _json; }
    // The running medal event's configuration; nothing when none runs.
    const std::optional<Corvane::Core::MedalEventConfigData>& medalEvent() const {
        return _medalEvent;
    }
    const Corvane::Core::ChestGameInfo* Chest(Corvane::Core::ChestType type) const;
    const Corvane::Core::WeaponGameInfo* Weapon(Corvane::Core::WeaponType type) const;
    const Corvane::Core::CharacterGameInfo* Character(Corvane::Core::CharacterType type) const;

  private:
    Corvane::Core::Json _json;
    Corvane::Core::GameConfiguration _config;
    std::optional<Corvane::Core::MedalEventConfigData> _medalEvent;
};

}  // namespace Services::Web
