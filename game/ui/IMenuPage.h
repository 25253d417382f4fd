#pragma once
// A page of the menu's row that acts when it is the one shown (the chest page opens the first
// chest's popup on entry). The menu tells it at once that it is hosted, hidden, and then at
// every page change whether it is the page shown.

namespace Corvane::Core {

class IMenuPage {
  public:
    virtual ~IMenuPage() = default;
    virtual void OnMenuPageShown(bool shown) = 0;
};

}  // namespace Corvane::Core
