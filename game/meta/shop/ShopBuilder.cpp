/*
 * Builds the shop popup in code and wires its widgets into a ShopManager. BuildShopPopup lays out
 * a header, balances, a character page and a premium page, and gives the manager two functions
 * that create portraits and coin packs on demand. Those functions place each new item by how many
 * children its container already has, so the containers must hold nothing else. Register ties the
 * whole builder to the popup's path.
 */
#include "game/meta/shop/ShopBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/meta/MetaUi.h"
#include "game/meta/shop/S_ShopCircleCharacter.h"
#include "game/meta/shop/S_ShopCoinContent.h"
#include "game/meta/shop/ShopManager.h"
#include "game/meta/shop/ShopPopup.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Menu {

using Engine::Color;
using Engine::GameObject;
using MetaUi::Box;
using MetaUi::Group;
using MetaUi::Label;

namespace {

// Steps exceed the item sizes to leave gaps: portraits are 124 wide, leaving 12 between them, and
// packs are 210 high, leaving 20.
constexpr float PortraitStep = 136.0f;
constexpr float PackStep = 230.0f;

S_ShopCircleCharacter* BuildPortrait(GameObject* container) {
    // Counted before the new box joins the container, so the first portrait gets index 0. Index 3
    // sits at the centre: index 0 lands at x = -408 and index 6 at 408, so a row of seven is
    // symmetrical.
    int index = static_cast<int>(container->children().size());
    GameObject* frame = Box("Portrait" + std::to_string(index), container, {124, 124},
                            {(index - 3) * PortraitStep, 0}, MetaUi::Panel);
    auto* portrait = frame->AddComponent<S_ShopCircleCharacter>();
    portrait->frame = frame->GetComponent<Engine::Image>();
    portrait->portrait =
        Box("Round", frame, {108, 108}, {0, 0}, MetaUi::White)->GetComponent<Engine::Image>();
    // A fully transparent button of the frame's own size makes the whole portrait clickable
    // without hiding the picture.
    portrait->button = MetaUi::Button(frame, "Button", "", Color(0, 0, 0, 0), {124, 124}, {0, 0});
    portrait->ownedTick = Box("Owned", frame, {40, 40}, {44, -44}, MetaUi::Green);
    Label(portrait->ownedTick.get(), "Text", "v", 28, MetaUi::White, {40, 40}, {0, 0});
    return portrait;
}

S_ShopCoinContent* BuildCoinPack(GameObject* container) {
    int index = static_cast<int>(container->children().size());
    // Packs run downwards from the top: index 0 is at y = 420, index 1 at 190 and index 2 at -40.
    GameObject* row = Box("CoinPack" + std::to_string(index), container, {860, 210},
                          {0, 420 - index * PackStep}, MetaUi::PanelDark);
    auto* pack = row->AddComponent<S_ShopCoinContent>();
    // The coin sprite is a default that stays in place when a package has no image address.
    pack->picture =
        Box("Picture", row, {170, 170}, {-320, 0}, MetaUi::White, "Sprites/Icons/Coin.svg")
            ->GetComponent<Engine::Image>();
    pack->amountText = Label(row, "Amount", "", 44, MetaUi::Gold, {380, 80}, {-40, 0});
    Core::AnimatedButton* buy = MetaUi::Button(row, "Buy", "", MetaUi::Green, {240, 110}, {280, 0});
    pack->buyButton = buy;
    // The currency icon and price are children of the button, whose own label is left empty to
    // make room for them.
    pack->priceCurrency = Box("Currency", &buy->gameObject(), {56, 56}, {-60, 0}, MetaUi::White)
                              ->GetComponent<Engine::Image>();
    pack->priceText = Label(&buy->gameObject(), "Price", "", 44, MetaUi::White, {140, 80}, {40, 0});
    return pack;
}

// The figure layers share one size and centre, so sprites drawn for the same canvas line up.
// Changing one layer alone would shift it against the others.
Engine::Image* Figure(const std::string& name, GameObject* parent) {
    return Box(name, parent, {460, 460}, {0, 0}, MetaUi::White)->GetComponent<Engine::Image>();
}

}  // namespace

GameObject* ShopBuilder::BuildShopPopup(GameObject* parent) {
    GameObject* root = Core::UiPrefabs::BuildPopupWindow(parent, "ShopPopup");
    // Relies on BuildPopupWindow having made a child named "Window"; the content goes there, while
    // the popup component sits on the root.
    GameObject* window = &root->transform().Find("Window")->gameObject();
    Engine::UiBuild::Rect(window)->SetSizeDelta({1000.0f, 1640.0f});
    auto* shop = window->AddComponent<ShopManager>();
    root->AddComponent<ShopPopup>()->shop = shop;

    shop->headerText = Label(window, "Header", "", 64, MetaUi::Gold, {700, 100}, {0, 740});
    shop->headerText->SetFont("Display");
    shop->leftArrow = MetaUi::Button(window, "Left", "<", MetaUi::Panel, {100, 100}, {-420, 740});
    shop->rightArrow = MetaUi::Button(window, "Right", ">", MetaUi::Panel, {100, 100}, {420, 740});
    GameObject* balances = Group("Balances", window, {900, 80}, {0, 640});
    Box("CoinIcon", balances, {60, 60}, {-300, 0}, MetaUi::White, "Sprites/Icons/Coin.svg");
    shop->coinText = Label(balances, "Coins", "", 44, MetaUi::White, {240, 70}, {-160, 0});
    Box("GemIcon", balances, {60, 60}, {100, 0}, MetaUi::White, "Sprites/Icons/Gem.svg");
    shop->gemText = Label(balances, "Gems", "", 44, MetaUi::White, {240, 70}, {240, 0});

    GameObject* characters = Group("CharacterPage", window, {1000, 1400}, {0, -120});
    GameObject* display = Box("Display", characters, {900, 560}, {0, 360}, MetaUi::PanelDark);
    // The layers are created from the back hand to the front hand; keep this order when adding
    // one.
    shop->backHandImage = Figure("BackHand", display);
    shop->bodyImage = Figure("Body", display);
    shop->weaponImage = Figure("Weapon", display);
    shop->frontHandImage = Figure("FrontHand", display);
    shop->nameText = Label(characters, "Name", "", 54, MetaUi::Gold, {900, 80}, {0, 20});
    shop->descriptionText =
        Label(characters, "Description", "", 32, MetaUi::Haze, {860, 160}, {0, -100});
    Core::AnimatedButton* buy =
        MetaUi::Button(characters, "BuyCharacter", "", MetaUi::Green, {420, 120}, {0, -260});
    shop->buyButton = buy;
    shop->priceCurrency = Box("Currency", &buy->gameObject(), {60, 60}, {-120, 0}, MetaUi::White)
                              ->GetComponent<Engine::Image>();
    shop->priceText = Label(&buy->gameObject(), "Price", "", 44, MetaUi::White, {280, 80}, {30, 0});
    shop->portraitContainer = Group("Portraits", characters, {1000, 140}, {0, -470});
    // Only the function is stored here; the container starts empty and is filled when the manager
    // calls it.
    shop->makePortrait = &BuildPortrait;

    // Has the same size and position as the character page, so the two overlap and are meant to be
    // shown one at a time.
    GameObject* premium = Group("PremiumPage", window, {1000, 1400}, {0, -120});
    shop->coinPackContainer = Group("CoinPacks", premium, {900, 1200}, {0, 0});
    shop->makeCoinPack = &BuildCoinPack;
    // A page's place in this list is its index: characters 0, premium 1.
    shop->pages = {characters, premium};

    Core::AnimatedButton* close =
        MetaUi::Button(window, "Close", "Close", MetaUi::Panel, {260, 100}, {0, -760});
    Engine::Ref<GameObject> popupObject(root);
    MetaUi::BindClick(close, [popupObject] {
        // The popup component is looked up at the click, after checking that the root still
        // exists.
        if (popupObject)
            if (auto* popup = popupObject->GetComponent<Core::Popup>()) popup->Close();
    });
    return root;
}

void ShopBuilder::Register() {
    // Has to run before anything asks for the popup by this path.
    Engine::Prefabs::Register(Core::PopupPaths::ShopPopup, &BuildShopPopup);
}

}  // namespace Corvane::Menu
