#pragma once
// The shop popup as the menu sees it: the menu opens it on its premium page (the coin packs)
// when a shortage of coins sends the player there.

namespace Corvane::Core {

class IShopPopup {
  public:
    virtual ~IShopPopup() = default;
    virtual void ScrollToPremiumPage() = 0;
};

}  // namespace Corvane::Core
