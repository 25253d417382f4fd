#include "game/replay/MatchResimulator.h"

#include <exception>

#include "common/replay/GameResimulator.h"
#include "engine/platform/settings/SettingsStores.h"
#include "game/match/assembly/MatchTables.h"
#include "game/replay/ReplayMatch.h"

namespace Corvane::Gameplay {
namespace {

// Puts back the pair that was current before the replay, however the replay ends.
class ResimulationStoresScope {
  public:
    explicit ResimulationStoresScope(Engine::SettingsStores& stores)
        : _previous(Engine::SettingsStores::Install(&stores)) {}
    ~ResimulationStoresScope() { Engine::SettingsStores::Install(_previous); }
    ResimulationStoresScope(const ResimulationStoresScope&) = delete;
    ResimulationStoresScope& operator=(const ResimulationStoresScope&) = delete;

  private:
    Engine::SettingsStores* _previous;
};

}  // namespace

MatchResimulator::MatchResimulator()
    : _tables(std::make_unique<MatchTables>(MatchTables::Load())) {}

MatchResimulator::~MatchResimulator() = default;

std::optional<Mirefall::Replay::MatchOutcome> MatchResimulator::Resimulate(
    const Mirefall::Replay::MatchRecord& record, std::string& error) const {
    std::lock_guard lock(_mutex);
    try {
        // The record restores the stored values the match read, and what the match saves at its
        // end is of no use here: keep it all in memory, so a verification touches no disk.
        Engine::SettingsStores stores{Engine::SettingsStores::InMemory{}};
        ResimulationStoresScope scope(stores);
        return ReplayMatch::Play(record, _tables.get(), error);
    } catch (const std::exception& e) {
        error = std::string("the replay failed: ") + e.what();
        return std::nullopt;
    }
}

}  // namespace Corvane::Gameplay

namespace Mirefall::Replay {

std::shared_ptr<const IMatchResimulator> MakeGameResimulator() {
    return std::make_shared<Corvane::Gameplay::MatchResimulator>();
}

}  // namespace Mirefall::Replay
