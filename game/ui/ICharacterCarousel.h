#pragma once
// A character carousel of the menu as the menu sees it. When the shop closes, the menu puts it
// back to its resting state without snapping, with its content where it stood when the menu
// was made; a character bought in the shop is then the equipped one it shows.

namespace Corvane::Core {

class ICharacterCarousel {
  public:
    virtual ~ICharacterCarousel() = default;
    virtual void RestoreAfterShop() = 0;
};

}  // namespace Corvane::Core
