#pragma once
// Developer scenes of the first run's walk over the real menu, on a new player's account and
// without services: "TutorialMenu" starts where the first-run match leaves the walk (the chest
// page is next), "TutorialMenuWeapons" where a walk left after the chest resumes (the weapons
// in the edit panel). Someone at the screens follows the walk; the screenshot tool renders
// them.

namespace Mirefall {

class TutorialMenuScene {
  public:
    static constexpr const char* SceneName = "TutorialMenu";
    static constexpr const char* WeaponsSceneName = "TutorialMenuWeapons";
    static void Register();
};

}  // namespace Mirefall
