#pragma once
// Builds the menu scene ("MenuScene") and registers it with the popups it opens: the
// finding-match popup, the news and leaderboard popups and the settings popup. The page row
// holds the templates of MenuPagePaths where they are registered and empty slots otherwise.

namespace Corvane::Menu {

class MenuScene;

class MenuSceneBuilder {
  public:
    static constexpr float PageWidth = 1080.0f;
    static constexpr float PageHeight = 1340.0f;
    static constexpr int PageCount = 3;
    static constexpr int MainPage = 1;

    static void Register();
    static void RegisterPopups();
    static MenuScene* Build();
};

}  // namespace Corvane::Menu
