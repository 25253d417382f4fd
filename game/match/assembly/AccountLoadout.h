#pragma once
// The loadout a signed-in player takes into a match: the account's saved weapon at the level
// the account holds it (the command line's weapon and level are for headless runs only).

namespace Corvane::Core {
struct AccountDetails;
}

namespace Corvane::Gameplay {

struct MatchOptions;

class AccountLoadout {
  public:
    static void Apply(const Core::AccountDetails& account, MatchOptions& options);
};

}  // namespace Corvane::Gameplay
