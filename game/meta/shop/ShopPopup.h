#pragma once
// The popup that hosts the shop: it hands its scene to the shop when it starts, and opens on
// the premium page when asked.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/IShopPopup.h"

namespace Corvane::Menu {

class ShopManager;

class ShopPopup : public Engine::Component, public Core::IShopPopup {
  public:
    Engine::Ref<ShopManager> shop;

    void Start() override;
    void ScrollToPremiumPage() override;
};

}  // namespace Corvane::Menu
