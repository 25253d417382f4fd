/*
 * Builds the medal event's interface in code: the event page, the reward popup and the
 * end-of-match panel. Each builder creates the objects, adds the component that runs them and
 * fills that component's references, leaving changing texts empty for later. Reward tiles, wager
 * buttons and limited badges are not made with the page; it receives their builders as function
 * pointers and can call them when it has data. Register connects the page and popup to their
 * prefab paths and gives the panel builder to MedalEventManager.
 */
#include "game/meta/event/MedalEventBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/meta/MetaUi.h"
#include "game/meta/event/EndGameMedalUI.h"
#include "game/meta/event/MedalEventManager.h"
#include "game/meta/event/MedalRewardData.h"
#include "game/meta/event/MedalRewardPopup.h"
#include "game/meta/event/MedalWagerButton.h"
#include "game/meta/event/MenuMedalEventUI.h"
#include "game/ui/MenuPagePaths.h"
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

constexpr const char* MedalIcon = "Sprites/Icons/Trophy.svg";

// Returns the component and not the object, so the caller can fill in picture, quantity, chance
// and background colour directly. The grid passed in becomes the tile's parent.
MedalRewardData* BuildTile(GameObject* grid) {
    GameObject* root = Group("RewardTile", grid, {200, 280});
    auto* tile = root->AddComponent<MedalRewardData>();
    GameObject* background = Box("Background", root, {190, 270}, {0, 0}, MetaUi::PanelDark);
    tile->background = background->GetComponent<Engine::Image>();
    tile->picture =
        Box("Picture", root, {140, 140}, {0, 30}, MetaUi::White)->GetComponent<Engine::Image>();
    tile->quantityText = Label(root, "Quantity", "", 34, MetaUi::White, {190, 50}, {0, -70});
    tile->chanceText = Label(root, "Chance", "", 28, MetaUi::Gold, {190, 40}, {0, -115});
    return tile;
}

MedalWagerButton* BuildWager(GameObject* row) {
    GameObject* root = Group("Wager", row, {240, 120});
    auto* wager = root->AddComponent<MedalWagerButton>();
    Core::AnimatedButton* button =
        MetaUi::Button(root, "Button", "", MetaUi::Panel, {230, 110}, {0, 0});
    // The button's own label is switched off because the wager shows a medal icon with a separate
    // amount text on top of the button.
    if (auto* label = button->gameObject().GetComponentInChildren<Engine::Text>(true))
        label->gameObject().SetActive(false);
    wager->button = button;
    // The wager's background is the button's own image, so recolouring it for the selected look
    // tints the button itself.
    wager->background = button->gameObject().GetComponent<Engine::Image>();
    Box("Medal", root, {60, 60}, {-60, 0}, MetaUi::White, MedalIcon);
    wager->amountText = Label(root, "Amount", "", 44, MetaUi::White, {150, 80}, {35, 0});
    return wager;
}

// The badge is a child of the tile's background, not of the tile's root, so it moves and hides
// together with that background.
void BuildBadge(GameObject* tileBackground) {
    GameObject* badge = Box("LimitedBadge", tileBackground, {150, 44}, {0, 120}, MetaUi::Red);
    Label(badge, "Text", "LIMITED", 26, MetaUi::White, {150, 44}, {0, 0});
    badge->transform().SetSiblingIndex(1);
}

}  // namespace

GameObject* MedalEventBuilder::BuildEventPage(GameObject* parent) {
    GameObject* page = Engine::UiBuild::Stretched("EventPage", parent);
    Engine::UiBuild::Picture(page, MetaUi::Night);
    // The component is added early because the reward grid below takes its starting width from the
    // component's gridCellWidth.
    auto* ui = page->AddComponent<MenuMedalEventUI>();
    Label(page, "Title", "Medal Event", 72, MetaUi::Gold, {900, 110}, {0, 760})->SetFont("Display");
    ui->eventTimeText = Label(page, "EventTime", "", 40, MetaUi::Haze, {600, 60}, {0, 670});
    GameObject* medals = Box("Medals", page, {420, 100}, {0, 560}, MetaUi::PanelDark);
    Box("MedalIcon", medals, {70, 70}, {-120, 0}, MetaUi::White, MedalIcon);
    ui->medalCountText = Label(medals, "MedalCount", "", 56, MetaUi::White, {240, 90}, {50, 0});
    ui->rewardGrid = Group("RewardGrid", page, {ui->gridCellWidth, 600}, {0, 260});
    // These makers keep the page component free of layout code: it decides how many tiles, badges
    // and wagers are needed, and the functions here decide how each one looks.
    ui->makeTile = &BuildTile;
    ui->makeLimitedBadge = &BuildBadge;
    GameObject* wagers = Group("Wagers", page, {1000, 140}, {0, -300});
    ui->wagerContainer = wagers;
    ui->makeWager = &BuildWager;
    // The indicator lives in the same container as the wager buttons, so code that walks, counts
    // or clears that container's children has to allow for it.
    GameObject* indicator = Box("WagerIndicator", wagers, {250, 14}, {0, -75}, MetaUi::Gold);
    ui->wagerSelectionIndicator = Engine::UiBuild::Rect(indicator);
    ui->drawButton =
        MetaUi::Button(page, "DrawButton", "Draw", MetaUi::Green, {420, 140}, {0, -500});
    // Each look is a pair of colours. The common one begins with PanelDark, the colour BuildTile
    // gives a new tile's background.
    ui->commonLook = {MetaUi::PanelDark, Color::FromRgb(0x6A6090)};
    ui->rareLook = {Color::FromRgb(0x1F4E8C), Color::FromRgb(0x5BA8F5)};
    ui->epicLook = {Color::FromRgb(0x5A2A8C), Color::FromRgb(0xC07CF0)};
    ui->limitedLook = {Color::FromRgb(0x8C2A2A), Color::FromRgb(0xF07C7C)};
    ui->selectedWagerLook = MetaUi::Green;
    // Same colour as BuildWager gives a new button, so a wager that has not been touched yet
    // already looks unselected.
    ui->notSelectedWagerLook = MetaUi::Panel;
    return page;
}

GameObject* MedalEventBuilder::BuildRewardPopup(GameObject* parent) {
    GameObject* root = Core::UiPrefabs::BuildPopupWindow(parent, "MedalRewardPopup");
    // Relies on BuildPopupWindow making a child named "Window"; the result is used straight away,
    // so a rename there has to be matched here.
    GameObject* window = &root->transform().Find("Window")->gameObject();
    Engine::UiBuild::Rect(window)->SetSizeDelta({800.0f, 800.0f});
    auto* popup = root->AddComponent<MedalRewardPopup>();
    Label(window, "Title", "You won", 60, MetaUi::Gold, {700, 100}, {0, 300})->SetFont("Display");
    popup->rewardImage = Box("RewardImage", window, {300, 300}, {0, 60}, MetaUi::White)
                             ->GetComponent<Engine::Image>();
    popup->rewardText = Label(window, "RewardText", "", 52, MetaUi::White, {700, 90}, {0, -150});
    Core::AnimatedButton* ok =
        MetaUi::Button(window, "OkButton", "OK", MetaUi::Green, {300, 110}, {0, -300});
    // The click handler holds a checked reference, so it does nothing once the popup object is
    // destroyed. The Popup component is looked up at the press, not while building.
    Engine::Ref<GameObject> object(root);
    MetaUi::BindClick(ok, [object] {
        if (object)
            if (auto* p = object->GetComponent<Core::Popup>()) p->Close();
    });
    return root;
}

// The plus sign is a label of its own, so InitMedalUI only has to write the number.
GameObject* MedalEventBuilder::BuildEndGameMedalPanel(GameObject* parent) {
    GameObject* panel = Box("EndGameMedalUI", parent, {360, 100}, {0, 0}, MetaUi::PanelDark);
    auto* ui = panel->AddComponent<EndGameMedalUI>();
    Box("MedalIcon", panel, {70, 70}, {-110, 0}, MetaUi::White, MedalIcon);
    Label(panel, "Plus", "+", 48, MetaUi::Gold, {40, 80}, {-40, 0});
    ui->medalEarnedText = Label(panel, "Medals", "", 52, MetaUi::Gold, {160, 90}, {60, 0});
    return panel;
}

// Has to run before either path is instantiated. Only function pointers are handed over here, so
// no page or popup is built yet. makePanel is set ahead of Install so that the builder is in place
// for anything Install sets off.
void MedalEventBuilder::Register() {
    Engine::Prefabs::Register(Core::MenuPagePaths::EventPage, &BuildEventPage);
    Engine::Prefabs::Register(Core::PopupPaths::OpenMedalEventRewardPopup, &BuildRewardPopup);
    MedalEventManager::makePanel = &BuildEndGameMedalPanel;
    MedalEventManager::Install();
}

}  // namespace Corvane::Menu
