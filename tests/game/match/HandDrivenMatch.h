#pragma once
// The match the shooting and power-up rigs drive by hand: four lanes at x = -3, -1, 1, 3,
// eight patterns and one ordinary ghost type, built by the match builder on the rig's clock
// without the set-up, the drawing area or the bot. A rig names the built pieces by reference.

#include <functional>
#include <memory>
#include <string>

#include "game/match/assembly/MatchBuilder.h"
#include "game/match/assembly/MatchTables.h"

namespace MatchRigs {

struct HandDrivenMatch {
    Corvane::Gameplay::MatchTables tables;
    Corvane::Gameplay::MatchScene m;

    void Build(Corvane::Gameplay::INetworkTime& clock,
               std::shared_ptr<const Corvane::Gameplay::Scriptable::WeaponDataScriptable> weapons,
               int ghostsPerPool, int killsNeeded, bool powerUps) {
        using namespace Corvane::Gameplay;
        tables.board.ghostData.ghostsParams = {{Units::GhostType::Normal, 1.0f}};
        tables.board.lanePortals = {{-3.0f, 0.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, {3.0f, 0.0f}};
        for (int i = 0; i < 8; ++i)
            tables.patterns.push_back({"P" + std::to_string(i), "", 0.0f, 1.0f});
        tables.weapons = std::move(weapons);
        MatchContext context;
        context.tables = &tables;
        context.networkTime = &clock;
        context.ghostsPerPool = ghostsPerPool;
        context.bulletsPerPool = 4;
        context.powerUpKillsNeeded = [killsNeeded](Corvane::Core::WeaponType) {
            return killsNeeded;
        };
        context.options.autoplay = false;
        context.pieces = {MatchStart::ByHand, false, false, powerUps};
        m = MatchBuilder::Build(context);
    }
};

}  // namespace MatchRigs
