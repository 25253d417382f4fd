#pragma once
// Starts a match that has no room behind it (a bot match run alone, headless runs, tests) the
// way the room handshake starts a bot match: both ready times are made up locally, the match
// is marked ongoing and the spawner is started. The room handshake replaces it in room matches.

#include "engine/core/Component.h"
#include "game/match/board/INetworkTime.h"
#include "game/match/board/ISceneSwitchedHandler.h"

namespace Corvane::Gameplay {

class LocalMatchStarter : public Engine::Component, public ISceneSwitchedHandler {
  public:
    INetworkTime* networkTime = &LocalNetworkTime::Default();

    void SignalSceneSwitched() override;
};

}  // namespace Corvane::Gameplay
