#pragma once
// Holds the game configuration for the whole run and answers every question about it (chest,
// weapon and character entries, effect values per level, rarity maximum levels, event
// configurations). A single instance kept across scenes.
//
// Until the web service's download exists, InitGameInfo loads the locally kept copy
// assets/data/game_config.json. A file that is broken in places loads what it can, each
// problem logged as a warning naming the file; a file that cannot be used at all leaves the
// previous configuration in place and reports a clear error naming the file.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/GameConfiguration.h"
#include "common/records/GenericJson.h"
#include "game/core/Singleton.h"

namespace Corvane::SDK {

class GameInfoManager : public Core::Singleton<GameInfoManager> {
  public:
    // The locally kept configuration, under the assets' data folder.
    static constexpr std::string_view LocalConfigFileName = "game_config.json";
    // The status reported when no configuration could be taken locally.
    static constexpr int NoGameInfoStatus = 986;

    // Set once the configuration step has finished successfully; other parts wait for it.
    static inline bool Initialized = false;

    // None until loaded; cleared on a lost session (Initialized stays).
    std::optional<Core::GameConfiguration> gameConfig;

    // Loads the configuration: downloaded when a remote loader is installed, otherwise the
    // locally kept copy. Success sets Initialized; a local failure goes to OnInitGameInfoFail
    // with status 986 and "No Game Info Saved.".
    void InitGameInfo();

    // Replaces gameConfig from a file or a text; false (gameConfig untouched) when nothing
    // usable could be read. Every problem is logged; the texts are also handed back.
    bool LoadGameConfigFile(const std::filesystem::path& file);
    bool LoadGameConfigText(std::string_view text, std::string_view sourceName);
    const std::vector<std::string>& LastLoadWarnings() const { return _lastWarnings; }
    const std::string& LastLoadError() const { return _lastError; }

    void OnInitGameInfoFail(const Core::GenericJson& error);
    // Shows the failure box when the message box is present; without one the failure is
    // only logged. The retry action runs InitGameInfo again.
    using FailurePresenter =
        std::function<void(const Core::GenericJson& error, std::function<void()> retry)>;
    void SetFailurePresenter(FailurePresenter presenter) {
        _failurePresenter = std::move(presenter);
    }

    // The lookups. All scan the arrays in order and take the first match; a missing entry
    // answers none or 0 (with the warnings the lookups document) and never raises.
    Core::ChestGameInfo* GetChestInfo(Core::ChestType chestType);
    const Core::WeaponGameInfo* GetWeaponInfo(Core::WeaponType weaponType) const;
    const Core::CharacterGameInfo* GetCharacterInfo(Core::CharacterType characterType) const;
    float GetWeaponEffectStat(Core::WeaponType weaponType, int level) const;
    int GetWeaponRarityMaxLevel(Core::Rarity rarity) const;
    std::string GetWpnEffectFormatTxt(Core::WeaponEffectType effectType) const;
    std::optional<std::string> GetEventConfig(Core::GameEventType eventType) const;

    // Where chest icons come from (the icon tables install this); without it GetChestInfo
    // attaches nothing and tries again on the next lookup.
    using ChestIconSource = std::function<const Core::ChestIconGroup*(Core::ChestType)>;
    void SetChestIconSource(ChestIconSource source) { _chestIconSource = std::move(source); }

    // Turns a localisation term into its text; until localisation exists, the term itself.
    using TermTranslator = std::function<std::string(std::string_view term)>;
    void SetTermTranslator(TermTranslator translator) { _translate = std::move(translator); }

    // Downloads the configuration instead of taking the local copy (the web-service client
    // installs it when a service is configured); each attempt ends in exactly one of the three.
    using RemoteLoader = std::function<void(std::function<void(Core::GameConfiguration)> loaded,
                                            std::function<void(const Core::GenericJson&)> failed,
                                            std::function<void()> timedOut)>;
    void SetRemoteLoader(RemoteLoader loader) { _remoteLoader = std::move(loader); }
    bool HasRemoteLoader() const { return static_cast<bool>(_remoteLoader); }
    void OnInitGameInfoTimeout();
    // Shows the time-out box whose retry runs InitGameInfo again; without one only logged.
    using TimeoutPresenter = std::function<void(std::function<void()> retry)>;
    void SetTimeoutPresenter(TimeoutPresenter presenter) {
        _timeoutPresenter = std::move(presenter);
    }

    // The file InitGameInfo reads; tests and tools point it elsewhere.
    void SetLocalConfigPath(std::filesystem::path file) { _localConfigPath = std::move(file); }
    std::filesystem::path LocalConfigPath() const;

  private:
    bool Accept(Core::RecordResult<Core::GameConfiguration> result, const std::string& source);

    std::vector<std::string> _lastWarnings;
    std::string _lastError;
    FailurePresenter _failurePresenter;
    TimeoutPresenter _timeoutPresenter;
    RemoteLoader _remoteLoader;
    ChestIconSource _chestIconSource;
    TermTranslator _translate;
    std::filesystem::path _localConfigPath;
};

}  // namespace Corvane::SDK
