#pragma once
// The scripted opponent of the first-run match. It fires like the ordinary bot (same lane
// choice, same shot), but only after uniform delays, with a miss rate authored into the scene
// rather than configured, and it never learns. While its SingleNote power-up sweeps every lane
// it counts the ghosts it fired at; once the easy opponent has fired its configured number of
// shots in such a volley it switches itself off, so a new player is not overrun.

#include <functional>
#include <string>

#include "game/bot/BotBehaviour.h"

namespace Corvane::Gameplay {

class BotBehaviour_Tutorial : public BotBehaviour {
  public:
    static constexpr const char* EasyOpponentName = "Easy";

    int tutorial1GhostKill = 15;
    int ghostKilled = 0;
    // The opponent's shown name (the players manager's); unset reads as empty.
    std::function<std::string()> playerManagerInst;
    // The configured tutorialGhostKill; unset reads the game configuration's.
    std::function<int()> configuredGhostKill;

    void OnEnable() override;
    // The first-run match teaches nothing to the ordinary bot.
    void TempAiBehaviourFakeLearn(bool) override {}
    void SaveTempAiBehaviourFakeLearn() override {}

    bool TutorialLoopRunning() const { return _loop.IsRunning(); }

  private:
    Engine::Coroutine IeBotBehaviour();
    bool Ongoing() const { return gameScene && gameScene->GameOngoing(); }

    Engine::CoroutineHandle _loop;
};

}  // namespace Corvane::Gameplay
