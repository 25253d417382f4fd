#pragma once
// One row of the leaderboard: rank, name, trophies and the round picture of the player's
// character, on the "is me" backgrounds for the current player.

#include "common/records/MetaRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Corvane::Menu {

class S_LeaderboardEntries : public Engine::Component {
  public:
    Engine::Ref<Engine::Text> rankText, nameText, trophyText;
    Engine::Ref<Engine::Image> avatarImage, background;
    Engine::Color normalBackground = Engine::Color::FromRgb(0x2A2148);
    Engine::Color meBackground = Engine::Color::FromRgb(0x5B3FA0);

    void InitLeaderboardEntries(const Core::LeaderboardPlayerDetails& details, bool isMe = false);
    bool isMe() const { return _isMe; }

  private:
    bool _isMe = false;
};

}  // namespace Corvane::Menu
