#include "game/replay/MatchResimulator.h"

#include <exception>

#include "common/replay/GameResimulator.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/assembly/MatchTables.h"
#include "game/replay/ReplayMatch.h"

namespace Corvane::Gameplay {

MatchResimulator::MatchResimulator()
    : _tables(std::make_unique<MatchTables>(MatchTables::Load())) {}

MatchResimulator::~MatchResimulator() = default;

std::optional<Mirefall::Replay::MatchOutcome> MatchResimulator::Resimulate(
    const Mirefall::Replay::MatchRecord& record, std::string& error) const {
    std::lock_guard lock(_mutex);
    try {
        // The replay writes the stored values it read; never into anyone's own.
        Engine::TemporarySettings settings;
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
