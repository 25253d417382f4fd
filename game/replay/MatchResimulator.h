#pragma once
// The game's re-simulator behind the shared interface: loads the match tables once and plays
// each record headless in stores of its own. The match code keeps its state in one runtime per
// thread and some single instances, so records are played one at a time.

#include <memory>
#include <mutex>

#include "common/replay/IMatchResimulator.h"

namespace Corvane::Gameplay {

struct MatchTables;

class MatchResimulator final : public Mirefall::Replay::IMatchResimulator {
  public:
    MatchResimulator();
    ~MatchResimulator() override;

    std::optional<Mirefall::Replay::MatchOutcome> Resimulate(
        const Mirefall::Replay::MatchRecord& record, std::string& error) const override;

  private:
    std::unique_ptr<MatchTables> _tables;
    mutable std::mutex _mutex;
};

}  // namespace Corvane::Gameplay
