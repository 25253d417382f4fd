#pragma once
// What the play rules tell the bot opponent: each combo step of the player it learns from, and
// the end of a bot match, when it keeps what it learned.

namespace Corvane::Gameplay {

class IBotLearning {
  public:
    virtual ~IBotLearning() = default;
    virtual void TempAiBehaviourFakeLearn(bool combo) = 0;
    virtual void SaveTempAiBehaviourFakeLearn() = 0;
};

}  // namespace Corvane::Gameplay
