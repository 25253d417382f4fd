/*
 * Assembles the chest page, its two popups and the reward card in code, and hands the created
 * parts to the components that drive them. Register ties three of the builders to the paths under
 * which the page and popups are requested; the card builder goes to the reveal popup as a function
 * instead. Components are added before their fields are filled, so a build relies on their Awake
 * waiting until it has finished. Texts that depend on a chest start empty and are filled in later.
 */
#include "game/meta/chest/ChestPageBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/meta/MetaUi.h"
#include "game/meta/chest/ChestInfoPopup.h"
#include "game/meta/chest/ChestManager.h"
#include "game/meta/chest/OpenChestPopup.h"
#include "game/meta/chest/S_Chest.h"
#include "game/meta/chest/S_ChestRewards.h"
#include "game/ui/MenuPagePaths.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Menu {

using Engine::Color;
using Engine::GameObject;
using MetaUi::Box;
using MetaUi::Group;
using MetaUi::Label;

namespace {

constexpr const char* GemIcon = "Sprites/Icons/Gem.svg";
constexpr const char* CoinIcon = "Sprites/Icons/Coin.svg";
// Four slots with gaps of 12 take 4 * 250 + 3 * 12 = 1036, which fits the row's width of 1060. A
// wider slot needs a wider row.
constexpr float SlotWidth = 250.0f;

// Creates the parts of one slot and leaves choosing among them to S_Chest. Some share a place,
// such as the countdown and the unlock time at y -95 or the price group and the tap hint at y
// -140, so showing both of a pair would overlap them.
S_Chest* BuildSlot(GameObject* row, int slot) {
    // Spreads the slots evenly around the row's centre, one step being 250 + 12 = 262. Slot 0 gets
    // (0 - 1.5) * 262 = -393 and slot 3 gets 393.
    float x = (static_cast<float>(slot) - (ChestPageBuilder::Slots - 1) * 0.5f) * (SlotWidth + 12);
    GameObject* frame = Box("ChestSlot" + std::to_string(slot), row, {SlotWidth, 330.0f}, {x, 0},
                            MetaUi::PanelDark);
    auto* view = frame->AddComponent<S_Chest>();
    GameObject* glow = Box("InnerGlow", frame, {SlotWidth - 16, 314.0f}, {0, 0},
                           Color(MetaUi::Gold.r, MetaUi::Gold.g, MetaUi::Gold.b, 0.35f));
    GameObject* picture = Box("ChestImage", frame, {200.0f, 200.0f}, {0, 40}, MetaUi::White);
    // An invisible button without text, as large as the frame, so a tap anywhere on the slot
    // counts.
    Core::AnimatedButton* button =
        MetaUi::Button(frame, "ChestButton", "", Color(0, 0, 0, 0), {SlotWidth, 330.0f}, {0, 0});
    view->innerGlow = glow;
    view->chestImage = picture->GetComponent<Engine::Image>();
    view->chestButton = button;
    view->countdownText =
        Label(frame, "CountdownText", "", 38.0f, MetaUi::White, {SlotWidth, 50}, {0, -95});
    view->unlockTimeText =
        Label(frame, "UnlockTimeText", "", 36.0f, MetaUi::Haze, {SlotWidth, 50}, {0, -95});
    GameObject* openNow = Group("OpenNowPriceGroup", frame, {SlotWidth, 50}, {0, -140});
    Box("GemIcon", openNow, {44, 44}, {-40, 0}, MetaUi::White, GemIcon);
    view->priceText = Label(openNow, "PriceText", "", 38.0f, MetaUi::White, {120, 50}, {30, 0});
    view->openNowPriceGroup = openNow;
    // The view keeps the label's game object rather than its text, since the words are fixed and
    // the hint is switched as a whole.
    view->tapToUnlockHint = &Label(frame, "TapToUnlock", "Tap to unlock", 30.0f, MetaUi::Gold,
                                   {SlotWidth, 44}, {0, -140})
                                 ->gameObject();
    view->unlockingMarker = &Label(frame, "UnlockingMarker", "Unlocking", 30.0f, MetaUi::Gold,
                                   {SlotWidth, 44}, {0, 145})
                                 ->gameObject();
    // A strip 8 high, centred on the frame's lower edge: half of 330 is 165.
    view->unlockingEffect = Box("UnlockingEffect", frame, {SlotWidth, 8}, {0, -165}, MetaUi::Gold);
    view->unlockCompleteMarker = &Label(frame, "UnlockCompleteMarker", "Open!", 40.0f, MetaUi::Gold,
                                        {SlotWidth, 50}, {0, -120})
                                      ->gameObject();
    return view;
}

// Returns the text for the count and passes the row itself back through row, which must not be
// null. The caller needs both when the row can be hidden.
Engine::Text* CountRow(GameObject* window, const std::string& name, const std::string& title,
                       Color color, float y, GameObject** row) {
    *row = Box(name, window, {760, 90}, {0, y}, MetaUi::PanelDark);
    Label(*row, "Title", title, 40.0f, color, {420, 80}, {-150, 0});
    return Label(*row, "Count", "", 44.0f, MetaUi::White, {300, 80}, {200, 0});
}

}  // namespace

GameObject* ChestPageBuilder::BuildChestPage(GameObject* parent) {
    GameObject* page = Engine::UiBuild::Stretched("ChestPage", parent);
    Engine::UiBuild::Picture(page, MetaUi::Night);
    Label(page, "Title", "Chests", 72.0f, MetaUi::Gold, {900, 120}, {0, 520})->SetFont("Display");
    auto* manager = page->AddComponent<ChestManager>();
    manager->noChestAvailableHeader = &Label(page, "NoChestHeader", "Win a match to earn a chest",
                                             44.0f, MetaUi::Haze, {900, 80}, {0, 0})
                                           ->gameObject();
    GameObject* row = Group("ChestSlots", page, {1060, 340}, {0, -460});
    // Built in ascending order because ChestManager uses the position in chestArray as the slot
    // number it matches against atSlot.
    for (int s = 0; s < Slots; ++s)
        manager->chestArray.emplace_back(BuildSlot(row, s));
    return page;
}

GameObject* ChestPageBuilder::BuildChestInfoPopup(GameObject* parent) {
    GameObject* root = Core::UiPrefabs::BuildPopupWindow(parent, "ChestInfoPopup");
    // The slots stay in view and tappable below the popup: no backdrop.
    if (auto* backdrop = root->GetComponent<Engine::Image>()) {
        // Both steps are needed: a transparent picture that is still a raycast target would go on
        // taking the taps meant for the slots.
        backdrop->SetColor(Color(0, 0, 0, 0));
        backdrop->SetRaycastTarget(false);
    }
    // Depends on BuildPopupWindow having made a child called Window; renaming it there breaks the
    // lookup here and in BuildOpenChestPopup.
    GameObject* window = &root->transform().Find("Window")->gameObject();
    Engine::UiBuild::Rect(window)->SetSizeDelta({1000.0f, 1000.0f});
    Engine::UiBuild::Rect(window)->SetAnchoredPosition({0.0f, 330.0f});
    auto* popup = root->AddComponent<ChestInfoPopup>();
    GameObject* pointer = Box("TopPointer", window, {60, 40}, {0, -20}, MetaUi::Panel);
    auto* pointerRect = Engine::UiBuild::Rect(pointer);
    // Ties the pointer to the window's bottom edge, on the side of the slots. InitChestInfo later
    // replaces the x anchors and keeps these y values.
    pointerRect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    popup->topPointer = pointerRect;
    for (int s = 0; s < Slots; ++s) {
        // The middle of each of four equal parts of the window's width: 0.125, 0.375, 0.625 and
        // 0.875. Minimum and maximum are equal, so the pointer keeps its size instead of
        // stretching.
        float at = (static_cast<float>(s) + 0.5f) / Slots;
        popup->pointerAnchors.push_back({at, at});
    }
    popup->chestNameText =
        Label(window, "ChestName", "", 64.0f, MetaUi::Gold, {820, 100}, {0, 420});
    popup->chestNameText->SetFont("Display");
    GameObject* coins = Group("CoinRange", window, {760, 90}, {0, 290});
    Box("CoinIcon", coins, {70, 70}, {-150, 0}, MetaUi::White, CoinIcon);
    popup->coinRangeText =
        Label(coins, "CoinRangeText", "", 48.0f, MetaUi::White, {400, 80}, {80, 0});
    // Reused for each row. The common row's object is not kept, because that row stays visible for
    // every chest, while the rare and epic rows are stored so that InitChestInfo can hide them.
    GameObject* row = nullptr;
    popup->commonCountText =
        CountRow(window, "CommonRow", "Common cards", MetaUi::White, 170, &row);
    popup->rareCountText =
        CountRow(window, "RareRow", "Rare cards", Color::FromRgb(0x5BA8F5), 70, &row);
    popup->rareRow = row;
    popup->epicCountText =
        CountRow(window, "EpicRow", "Epic cards", Color::FromRgb(0xC07CF0), -30, &row);
    popup->epicRow = row;
    Core::AnimatedButton* action =
        MetaUi::Button(window, "ActionButton", "", MetaUi::Green, {560, 150}, {0, -330});
    popup->actionButton = action;
    // Looked up before OpenNowGroup puts more texts under the same button, so the search finds the
    // button's own label and not the price.
    popup->actionButtonText = action->gameObject().GetComponentInChildren<Engine::Text>(true);
    GameObject* openNow = Group("OpenNowGroup", &action->gameObject(), {500, 130});
    Label(openNow, "OpenNowLabel", "Open now", 40.0f, MetaUi::White, {300, 60}, {-60, 0});
    Box("GemIcon", openNow, {60, 60}, {120, 0}, MetaUi::White, GemIcon);
    popup->openNowPriceText =
        Label(openNow, "PriceText", "", 48.0f, MetaUi::White, {120, 70}, {200, 0});
    popup->openNowGroup = openNow;
    // Starts hidden; InitChestInfo shows it for a chest that is still unlocking.
    openNow->SetActive(false);
    return root;
}

// The card's frame reaches from y -145 to 145, but the name at 190 and the rarity at 160 stand
// above it and the progress group at -190 hangs below. With their own heights the parts span from
// -230 to 210, so a layout has to leave about 440 per card, not 290.
GameObject* ChestPageBuilder::BuildRewardCard(GameObject* parent) {
    GameObject* card = Box("RewardCard", parent, {210, 290}, {0, 0}, MetaUi::PanelDark);
    auto* view = card->AddComponent<S_ChestRewards>();
    view->cardBackground = card->GetComponent<Engine::Image>();
    // Holds the picture and the texts apart from the background and the NEW label, which hang on
    // the card itself and so stay when the face is switched off.
    GameObject* face = Group("Face", card, {210, 290});
    view->face = face;
    view->rewardImage =
        Box("RewardImage", face, {150, 150}, {0, 40}, MetaUi::White)->GetComponent<Engine::Image>();
    view->amountText = Label(face, "Amount", "", 36.0f, MetaUi::White, {200, 50}, {0, -60});
    view->nameText = Label(face, "Name", "", 28.0f, MetaUi::Gold, {260, 40}, {0, 190});
    view->rarityText = Label(face, "Rarity", "", 26.0f, MetaUi::Haze, {200, 36}, {0, 160});
    GameObject* progress = Group("Progress", face, {260, 80}, {0, -190});
    view->progressGroup = progress;
    view->levelProgressText =
        Label(progress, "LevelProgress", "", 26.0f, MetaUi::White, {260, 36}, {0, 18});
    view->cardProgressText =
        Label(progress, "CardProgress", "", 26.0f, MetaUi::Haze, {260, 36}, {0, -18});
    view->newLabel = Box("NewLabel", card, {90, 44}, {70, 135}, MetaUi::Red);
    Label(view->newLabel.get(), "Text", "NEW", 28.0f, MetaUi::White, {90, 44}, {0, 0});
    return card;
}

GameObject* ChestPageBuilder::BuildOpenChestPopup(GameObject* parent) {
    GameObject* root = Core::UiPrefabs::BuildPopupWindow(parent, "OpenChestPopup", false);
    GameObject* window = &root->transform().Find("Window")->gameObject();
    Engine::UiBuild::Rect(window)->SetSizeDelta({1040.0f, 1500.0f});
    auto* popup = root->AddComponent<OpenChestPopup>();
    popup->chestParticles = Box("ChestParticles", window, {420, 420}, {0, -420},
                                Color(MetaUi::Gold.r, MetaUi::Gold.g, MetaUi::Gold.b, 0.1f));
    popup->chestImage = Box("ChestImage", window, {340, 340}, {0, -430}, MetaUi::White)
                            ->GetComponent<Engine::Image>();
    popup->finalGridParent = Group("FinalGrid", window, {1000, 900}, {0, 160});
    popup->cardParent = Group("Cards", window, {1000, 1400});
    // Covers the whole window without being seen, so a tap anywhere in it reaches the popup and
    // not just one on the hint.
    Core::AnimatedButton* button =
        MetaUi::Button(window, "PopupButton", "", Color(0, 0, 0, 0), {1040, 1500}, {0, 0});
    button->blockInputDelay = 0.2f;
    popup->popupButton = button;
    Label(window, "Hint", "Tap to continue", 34.0f, MetaUi::Haze, {600, 60}, {0, -700});
    // The popup receives the function and can build as many cards as a reward needs, which is why
    // the card has no path in Register.
    popup->cardTemplate = &ChestPageBuilder::BuildRewardCard;
    popup->coinSprite = CoinIcon;
    // One entry for each of the three rarities, with two colours of its own; the second is the
    // lighter one.
    popup->cardBackgrounds = {
        {Core::Rarity::Common, "", "", Color::FromRgb(0x3A3050), Color::FromRgb(0x4A4066)},
        {Core::Rarity::Rare, "", "", Color::FromRgb(0x1F4E8C), Color::FromRgb(0x2F6BB8)},
        {Core::Rarity::Epic, "", "", Color::FromRgb(0x5A2A8C), Color::FromRgb(0x7C3CC0)},
    };
    return root;
}

// Has to run before the page or a popup is requested by path. ChestManager and ChestInfoPopup open
// their popups with the same PopupPaths constants, so each path and its builder must stay paired.
void ChestPageBuilder::Register() {
    Engine::Prefabs::Register(Core::MenuPagePaths::ChestPage, &BuildChestPage);
    Engine::Prefabs::Register(Core::PopupPaths::ChestInfoPopup, &BuildChestInfoPopup);
    Engine::Prefabs::Register(Core::PopupPaths::OpenChestPopup, &BuildOpenChestPopup);
}

}  // namespace Corvane::Menu
