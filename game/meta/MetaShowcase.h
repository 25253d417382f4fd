#pragma once
// Developer scenes that show the meta-game's pages on a sample account without services:
// "MetaChestPage" (one chest unlocking), "MetaCardReveal", "MetaEditPanel", "MetaShop" and
// "MetaEventPage". The menu is not needed; the screenshot tool renders them.

namespace Corvane::Menu {

class MetaShowcase {
  public:
    static void Register();
};

}  // namespace Corvane::Menu
