#pragma once
// What the play rules read and change of the match's life: the flags every match component
// consults and the clearing of one side's ghosts. The match scene's coordinator provides it.

namespace Corvane::Gameplay {

class IMatchSession {
  public:
    virtual ~IMatchSession() = default;
    virtual bool GameOngoing() const = 0;
    virtual void SetGameOngoing(bool ongoing) = 0;
    virtual bool OpponentDc() const = 0;
    virtual void SetOpponentDc(bool dc) = 0;
    // The bot-match flag.
    virtual bool IsBotMatch() const = 0;
    virtual void DeactivateAllGhosts(bool isLocalGhost) = 0;
};

}  // namespace Corvane::Gameplay
