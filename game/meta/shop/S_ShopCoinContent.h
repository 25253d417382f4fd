#pragma once
// One coin pack of the shop's premium page: its picture (fetched by address and kept for the
// run), amount, price and the buy button that asks for confirmation.

#include "common/records/MetaRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Menu {

class ShopManager;

class S_ShopCoinContent : public Engine::Component {
  public:
    Engine::Ref<Engine::Image> picture;
    Engine::Ref<Engine::Text> amountText;
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::Image> priceCurrency;
    Engine::Ref<Core::AnimatedButton> buyButton;

    void InitCoinContent(const Core::GameShopPackagesData& package, ShopManager* manager);
    const Core::GameShopPackagesData& package() const { return _package; }

  private:
    void AskToBuy();
    void Buy();

    Core::GameShopPackagesData _package;
    Engine::Ref<ShopManager> _manager;
};

}  // namespace Corvane::Menu
