#pragma once
// The menu's page row: a snapping carousel that, once it has started, sets itself up on its
// first page and tells the menu (onInitComplete) so the menu can go to its start page.

#include <functional>

#include "game/ui/S_BaseScrolling.h"

namespace Corvane::Menu {

class S_MenuScrolling : public Core::S_BaseScrolling {
  public:
    std::function<void()> onInitComplete;
    // The page highlight follows the page about to be settled on.
    std::function<void(int)> onPageChanged;

    void Start() override;
    void OnTabChanged(int index) override;

  protected:
    void OnInitialised() override;
};

}  // namespace Corvane::Menu
