/*
 * Builds an immutable configuration object from JSON text and answers lookups in it. Load reads
 * the file and hands its text to FromText, which parses it, converts it to a record and extracts
 * the medal event. A step that fails returns null and leaves the reason in error, so callers test
 * the pointer first.
 */
#include "services/web/GameConfigFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace Services::Web {

using namespace Corvane::Core;

std::string GameConfigFile::DefaultPath() {
    // The variable names the assets directory itself, whereas the fallback starts at the source
    // root and has to add /assets.
    if (const char* assets = std::getenv("MIREFALL_ASSETS"))
        return std::string(assets) + "/data/game_config.json";
    return std::string(MIREFALL_SOURCE_DIR) + "/assets/data/game_config.json";
}

std::shared_ptr<const GameConfigFile> GameConfigFile::Load(const std::string& path,
                                                           std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read game configuration " + path;
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto file = FromText(text.str(), error);
    // FromText knows no path, so the file is named here.
    if (!file) error = path + ": " + error;
    return file;
}

std::shared_ptr<const GameConfigFile> GameConfigFile::FromText(const std::string& text,
                                                               std::string& error) {
    auto json = ParseJsonText(text, error);
    if (!json) return nullptr;
    auto read = ReadRecord<GameConfiguration>(*json);
    if (!read.ok()) {
        error = read.error;
        return nullptr;
    }
    // A configuration the client would read with members missing is the operator's mistake to
    // hear about now, not a player's to meet in a match.
    if (!read.warnings.empty()) {
        error = "game configuration: " + read.warnings.front();
        return nullptr;
    }
    auto file = std::make_shared<GameConfigFile>();
    // Moved only now, because ReadRecord above still needed the parsed document.
    file->_json = std::move(*json);
    file->_config = std::move(*read.value);
    for (const auto& event : file->_config.ongoingEventConfig) {
        // event_data is JSON text of its own and is parsed separately. One unreadable medal event
        // fails the whole load; with several, the last in the list is kept.
        if (event.event_type != GameEventType::MedalEvent) continue;
        auto medal = ReadRecordText<MedalEventConfigData>(event.event_data);
        if (!medal.ok()) {
            error = "medal event configuration: " + medal.error;
            return nullptr;
        }
        file->_medalEvent = std::move(medal.value);
    }
    return file;
}

// The first match wins. The pointer refers into _config, so it is valid only while this object
// lives; null means the type is not configured.
const ChestGameInfo* GameConfigFile::Chest(ChestType type) const {
    for (const auto& chest : _config.allChestDataInfo)
        if (chest.chest_type == type) return &chest;
    return nullptr;
}

const WeaponGameInfo* GameConfigFile::Weapon(WeaponType type) const {
    for (const auto& weapon : _config.allWeaponDataInfo)
        if (weapon.weaponType == type) return &weapon;
    return nullptr;
}

const CharacterGameInfo* GameConfigFile::Character(CharacterType type) const {
    for (const auto& character : _config.allCharacterDataInfo)
        if (character.characterType == type) return &character;
    return nullptr;
}

}  // namespace Services::Web
