#pragma once
// The shop popup as the menu sees it: the menu can open it on its premium page, the coin
// packs, instead of the characters.

namespace Corvane::Core {

class IShopPopup {
  public:
    virtual ~IShopPopup() = default;
    virtual void ScrollToPremiumPage() = 0;
};

}  // namespace Corvane::Core
