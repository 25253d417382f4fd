/*
 * Forwards to the linked shop, doing nothing without one; the premium page is reached by one step
 * right.
 */
#include "game/meta/shop/ShopPopup.h"

#include "engine/core/GameObject.h"
#include "game/meta/MetaUi.h"
#include "game/meta/shop/ShopManager.h"

namespace Corvane::Menu {

void ShopPopup::Start() {
    if (shop) shop->OnInitBaseScene(MetaUi::FindScene(gameObject()));
}

void ShopPopup::ScrollToPremiumPage() {
    if (shop) shop->OnClickScrollRight();
}

}  // namespace Corvane::Menu
