/*
 * Loads the game configuration and answers lookups in it. The file and text loaders both end in
 * Accept, which logs the problems and replaces gameConfig only when the record could be read.
 * InitGameInfo turns a failed load into an error record and offers a retry through the failure
 * presenter. The lookups scan the lists from the front, so the first of several matching entries
 * counts, and they cope with no configuration being loaded.
 */
#include "game/backend/config/GameInfoManager.h"

#include "engine/core/Log.h"
#include "common/records/DataFiles.h"

namespace Corvane::SDK {

namespace {

constexpr std::string_view ProductName = "Mirefall";
constexpr std::string_view NoGameInfoSaved = "No Game Info Saved.";
constexpr std::string_view FailureText =
    "Unable to get information from game server. Please try again.";

// Catalogue sections without which whole screens have nothing to show.
template <class T>
void WarnIfEmpty(const std::vector<T>& list, std::string_view key, const std::string& source,
                 std::vector<std::string>& warnings) {
    // An empty section is only a warning; the configuration is still accepted.
    if (list.empty())
        warnings.push_back(source + ": " + std::string(key) +
                           " has no entries; its lookups will find nothing");
}

}  // namespace

std::filesystem::path GameInfoManager::LocalConfigPath() const {
    return _localConfigPath.empty() ? Core::DataFilePath(LocalConfigFileName) : _localConfigPath;
}

void GameInfoManager::InitGameInfo() {
    // Initialized is set only after a successful load. A failed one leaves the flag as it was and
    // goes on to the error record.
    if (LoadGameConfigFile(LocalConfigPath())) {
        Initialized = true;
        return;
    }
    Core::GenericJson error;
    error.status = NoGameInfoStatus;
    error.message = std::string(NoGameInfoSaved);
    // Accept has just set _lastError, so the description carries the reason for this very failure.
    error.description = _lastError;
    OnInitGameInfoFail(error);
}

void GameInfoManager::OnInitGameInfoFail(const Core::GenericJson& error) {
    Engine::Log::Error(std::string(ProductName) + " (" + std::to_string(error.status) +
                       "): " + std::string(FailureText) +
                       (error.description.empty() ? "" : " [" + error.description + "]"));
    // The retry runs the whole load again and may end here once more. It captures this, so the
    // manager has to outlive the presenter's use of it. Without a presenter the failure is only
    // logged.
    if (_failurePresenter) _failurePresenter(error, [this] { InitGameInfo(); });
}

bool GameInfoManager::LoadGameConfigFile(const std::filesystem::path& file) {
    return Accept(Core::ReadRecordFile<Core::GameConfiguration>(file), file.string());
}

bool GameInfoManager::LoadGameConfigText(std::string_view text, std::string_view sourceName) {
    auto result = Core::ReadRecordText<Core::GameConfiguration>(text);
    const std::string source(sourceName);
    // The text reader is not told where its text came from, so the source name is put before the
    // error and each warning here, ahead of Accept logging them.
    if (!result.error.empty()) result.error = source + ": " + result.error;
    for (std::string& w : result.warnings)
        w = source + ": " + w;
    return Accept(std::move(result), source);
}

bool GameInfoManager::Accept(Core::RecordResult<Core::GameConfiguration> result,
                             const std::string& source) {
    // Both outcomes replace the warnings and the error of the previous load, so these two members
    // describe the latest attempt only.
    _lastWarnings = std::move(result.warnings);
    _lastError.clear();
    // Returning here leaves gameConfig untouched: after a failed reload the earlier configuration
    // stays in use.
    if (!result.ok()) {
        _lastError = "Unable to load the game configuration " + result.error;
        for (const std::string& w : _lastWarnings)
            Engine::Log::Warning(w);
        Engine::Log::Error(_lastError);
        return false;
    }
    const Core::GameConfiguration& config = *result.value;
    // These checks run before the logging loop below, so that their warnings are logged and
    // counted with the reader's own.
    WarnIfEmpty(config.allChestDataInfo, "allChestDataInfo", source, _lastWarnings);
    WarnIfEmpty(config.allWeaponDataInfo, "allWeaponDataInfo", source, _lastWarnings);
    WarnIfEmpty(config.allCharacterDataInfo, "allCharacterDataInfo", source, _lastWarnings);
    WarnIfEmpty(config.weaponRarityMaxLevel, "weaponRarityMaxLevel", source, _lastWarnings);
    for (const std::string& w : _lastWarnings)
        Engine::Log::Warning(w);
    // From here on config refers to a moved-from value and must not be used. Pointers that the
    // lookups gave out for the previous configuration are no longer valid either.
    gameConfig = std::move(result.value);
    Engine::Log::Info("Game configuration loaded from " + source +
                      (_lastWarnings.empty()
                           ? std::string()
                           : " with " + std::to_string(_lastWarnings.size()) + " warning(s)"));
    return true;
}

Core::ChestGameInfo* GameInfoManager::GetChestInfo(Core::ChestType chestType) {
    if (!gameConfig) return nullptr;
    for (Core::ChestGameInfo& chest : gameConfig->allChestDataInfo) {
        if (chest.chest_type != chestType) continue;
        // Icons are fetched when a chest is first asked for and kept in the entry, which is why
        // this lookup is not const. If the source yields none, the next call tries again.
        if (!chest.chestIcons && _chestIconSource) chest.chestIcons = _chestIconSource(chestType);
        return &chest;
    }
    return nullptr;
}

// The pointer leads into gameConfig and holds only until the next successful load. It is null when
// no configuration is loaded or the type is not listed, so callers have to test it.
const Core::WeaponGameInfo* GameInfoManager::GetWeaponInfo(Core::WeaponType weaponType) const {
    if (!gameConfig) return nullptr;
    for (const Core::WeaponGameInfo& weapon : gameConfig->allWeaponDataInfo)
        if (weapon.weaponType == weaponType) return &weapon;
    return nullptr;
}

const Core::CharacterGameInfo* GameInfoManager::GetCharacterInfo(
    Core::CharacterType characterType) const {
    if (!gameConfig) return nullptr;
    for (const Core::CharacterGameInfo& character : gameConfig->allCharacterDataInfo)
        if (character.characterType == characterType) return &character;
    return nullptr;
}

float GameInfoManager::GetWeaponEffectStat(Core::WeaponType weaponType, int level) const {
    if (gameConfig) {
        for (const Core::WeaponGameInfo& weapon : gameConfig->allWeaponDataInfo) {
            if (weapon.weaponType != weaponType) continue;
            // Levels count from 1: with stats {5, 6.5, 8}, level 2 reads index 1 and gives 6.5,
            // while levels 0 and 4 are out of range. Such a level does not end the search, so a
            // later entry of the same type could still answer.
            if (level >= 1 && level <= static_cast<int>(weapon.levelsEffectStat.size()))
                return weapon.levelsEffectStat[static_cast<size_t>(level - 1)];
        }
    }
    Engine::Log::Warning("No weapon effect data for the weapon type of " +
                         Core::EnumName(weaponType) + " with level of " + std::to_string(level));
    // Zero also stands for "not found", so only the logged warning tells it from a stat that
    // really is zero.
    return 0.0f;
}

// A rarity without an entry gives 0, as does a missing configuration; both are logged.
int GameInfoManager::GetWeaponRarityMaxLevel(Core::Rarity rarity) const {
    if (gameConfig) {
        for (const Core::WeaponRarityMaxLevel& entry : gameConfig->weaponRarityMaxLevel)
            if (entry.rarity == rarity) return entry.max_level;
    }
    Engine::Log::Warning("No rarity of " + Core::EnumName(rarity) +
                         " setup at the server static data");
    return 0;
}

std::string GameInfoManager::GetWpnEffectFormatTxt(Core::WeaponEffectType effectType) const {
    std::string_view term;
    switch (effectType) {
        case Core::WeaponEffectType::Time:
            term = "Weapon/EffectTypeTime";
            break;
        case Core::WeaponEffectType::Radius:
            term = "Weapon/EffectTypeRadius";
            break;
        case Core::WeaponEffectType::Ghost:
            term = "Weapon/EffectTypeGhost";
            break;
        case Core::WeaponEffectType::Percent:
            term = "Weapon/EffectTypePercent";
            break;
        default:
            // An effect type without a term gives an empty text and never reaches the translator.
            return "";
    }
    // Without a translator the term itself is returned, for example "Weapon/EffectTypeTime".
    return _translate ? _translate(term) : std::string(term);
}

// The event's data is returned as a copy, so it stays usable after a reload, unlike the pointers
// from the lookups above. An event that is not listed gives nullopt and a warning.
std::optional<std::string> GameInfoManager::GetEventConfig(Core::GameEventType eventType) const {
    if (gameConfig) {
        for (const Core::EventsData& event : gameConfig->ongoingEventConfig)
            if (event.event_type == eventType) return event.event_data;
    }
    Engine::Log::Warning("Event config of this event not found " + Core::EnumName(eventType));
    return std::nullopt;
}

}  // namespace Corvane::SDK
