/*
 * Assembles the loadout screens in code, as trees of boxes, labels and buttons whose parts are
 * handed to the component that drives them. BuildEditPanel makes the character section itself and
 * takes the weapon section from BuildWeaponSection. The two managers receive view builders instead
 * of finished views, so that they can make one item per entry later. BuildCharacterView serves
 * both the carousel and the stage. Sizes and offsets are fixed numbers, with offsets measured from
 * the middle of the parent.
 */
#include "game/meta/loadout/LoadoutBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/meta/MetaUi.h"
#include "game/meta/loadout/CharacterStage.h"
#include "game/meta/loadout/CharactersManager.h"
#include "game/meta/loadout/EditPanel.h"
#include "game/meta/loadout/S_MenuCharacter.h"
#include "game/meta/loadout/S_MenuWeapon.h"
#include "game/meta/loadout/WeaponManager.h"
#include "game/ui/MenuPagePaths.h"

namespace Corvane::Menu {

using Engine::Color;
using Engine::GameObject;
using MetaUi::Box;
using MetaUi::Group;
using MetaUi::Label;

namespace {

Engine::Image* Figure(const std::string& name, GameObject* parent, float size, Engine::Vector2 at) {
    return Box(name, parent, {size, size}, at, MetaUi::White)->GetComponent<Engine::Image>();
}

S_MenuWeapon* BuildWeaponView(GameObject* content) {
    GameObject* root = Group("MenuWeapon", content, {360, 300});
    auto* view = root->AddComponent<S_MenuWeapon>();
    view->weaponImage = Figure("WeaponImage", root, 260, {0, 0});
    // Fully transparent and as large as the root, so the whole item takes the tap while the
    // picture stays visible.
    view->weaponButton =
        MetaUi::Button(root, "WeaponButton", "", Color(0, 0, 0, 0), {360, 300}, {0, 0});
    view->limitedLabel = Box("Limited", root, {140, 44}, {0, 150}, MetaUi::Red);
    Label(view->limitedLabel.get(), "Text", "LIMITED", 26, MetaUi::White, {140, 44}, {0, 0});
    return view;
}

Engine::Text* StatRow(GameObject* parent, const std::string& name, const std::string& title,
                      float y) {
    // Title and value meet without overlapping: the title is 300 wide around -250 and ends at
    // -100, and the value is 520 wide around 160 and starts at -100.
    Label(parent, name + "Title", title, 30, MetaUi::Haze, {300, 50}, {-250, y});
    Engine::Text* value = Label(parent, name, "", 34, MetaUi::White, {520, 90}, {160, y});
    return value;
}

WeaponManager* BuildWeaponSection(GameObject* panel) {
    // At -400 and 1060 high the section reaches up to 130, just under the character section, whose
    // lower edge is 520 - 380 = 140.
    GameObject* section = Group("WeaponSection", panel, {1080, 1060}, {0, -400});
    auto* manager = section->AddComponent<WeaponManager>();
    manager->content = Group("WeaponCarousel", section, {400, 300}, {0, 360});
    manager->makeView = &BuildWeaponView;
    // The arrows clear the carousel: its edge lies 200 from the middle, and an arrow 110 wide at
    // 300 starts at 245.
    manager->previousArrow =
        MetaUi::Button(section, "PrevWeapon", "<", MetaUi::Panel, {110, 110}, {-300, 360});
    manager->nextArrow =
        MetaUi::Button(section, "NextWeapon", ">", MetaUi::Panel, {110, 110}, {300, 360});
    manager->equipIndicator =
        Box("WeaponEquipIndicator", section, {260, 60}, {0, 185}, MetaUi::PanelDark);
    Label(manager->equipIndicator.get(), "Text", "Tap to equip", 28, MetaUi::Haze, {260, 60},
          {0, 0});
    // The tick is a child of the indicator and has the same size, so showing it covers the tap
    // hint, and hiding the indicator hides both.
    manager->equipTick =
        Box("Tick", manager->equipIndicator.get(), {260, 60}, {0, 0}, MetaUi::Green);
    Label(manager->equipTick.get(), "Text", "Equipped", 30, MetaUi::White, {260, 60}, {0, 0});

    GameObject* info = Box("WeaponInfo", section, {1000, 640}, {0, -160}, MetaUi::Panel);
    manager->rarityBackground =
        Box("Rarity", info, {200, 56}, {-370, 270}, MetaUi::Haze)->GetComponent<Engine::Image>();
    manager->rarityText = Label(&manager->rarityBackground->gameObject(), "Text", "", 30,
                                MetaUi::Night, {200, 56}, {0, 0});
    manager->commonColor = MetaUi::Haze;
    manager->rareColor = Color::FromRgb(0x5BA8F5);
    manager->epicColor = Color::FromRgb(0xC07CF0);
    manager->nameText = Label(info, "Name", "", 52, MetaUi::Gold, {600, 70}, {40, 270});
    manager->nameText->SetFont("Display");
    manager->panelHeaderText =
        Label(info, "PanelHeader", "Stats", 32, MetaUi::Haze, {400, 50}, {0, 200});
    manager->statsToggle =
        MetaUi::Button(info, "StatsToggle", "i", MetaUi::PanelDark, {70, 70}, {440, 270});
    // Stats and Description fill the same area, so only one should be active at a time. The
    // description is switched off below to start with the stats.
    GameObject* stats = Group("Stats", info, {1000, 400}, {0, 20});
    manager->statsPanel = stats;
    GameObject* description = Group("Description", info, {1000, 400}, {0, 20});
    manager->descriptionPanel = description;
    manager->descriptionText =
        Label(description, "Text", "", 34, MetaUi::White, {900, 300}, {0, 0});
    // A child of the description, so this way back to the stats shows only together with it.
    manager->descriptionToggle = MetaUi::Button(description, "DescToggle", "Stats",
                                                MetaUi::PanelDark, {160, 60}, {380, -160});
    description->SetActive(false);

    GameObject* unlocked = Group("Unlocked", stats, {1000, 400});
    manager->unlockedGroup = unlocked;
    // The rows lie 90 apart (130, 40, -50), which matches the 90 height of a value box, so
    // neighbouring rows touch but do not overlap.
    manager->affectText = StatRow(unlocked, "Affect", "Charges after", 130);
    manager->effectText = StatRow(unlocked, "Effect", "Effect", 40);
    // Sits at 40, on the same line as the Effect row, to put the next value beside the present
    // one.
    manager->nextEffectText =
        Label(unlocked, "NextEffect", "", 34, MetaUi::Green, {200, 60}, {400, 40});
    manager->levelText = StatRow(unlocked, "Level", "Level", -50);
    // The upgrade stays in view for a weapon not owned yet: its first cards unlock it.
    GameObject* bar = Box("UpgradeBarBack", stats, {560, 44}, {80, -130}, MetaUi::PanelDark);
    GameObject* fill = GameObject::Create("UpgradeBar", bar);
    auto* fillRect = Engine::UiBuild::Rect(fill);
    // Anchored and pivoted at the left middle, so that a change of width moves only the right end:
    // at 280 of the full 560 the fill would cover the left half of the bar.
    fillRect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    fillRect->SetPivot({0.0f, 0.5f});
    fillRect->SetSizeDelta({560, 44});
    Engine::UiBuild::Picture(fill, MetaUi::Green);
    manager->upgradeBar = fillRect;
    manager->cardProgressText =
        Label(bar, "CardProgress", "", 30, MetaUi::White, {560, 44}, {0, 0});
    Label(stats, "CardsTitle", "Cards", 30, MetaUi::Haze, {300, 50}, {-250, -130});
    // Placed over the rows of the unlocked group, so the two are alternatives. It spans 20 to 140
    // and stays clear of the upgrade bar, whose top is at -108.
    manager->lockedGroup = &Label(stats, "Locked", "Not unlocked yet: its cards come from chests",
                                  36, MetaUi::Haze, {900, 120}, {0, 80})
                                ->gameObject();

    // Belongs to stats and disappears with it. Its place in the info panel is 20 - 250 = -230, so
    // it reaches down to -295, inside the panel's lower edge at -320.
    GameObject* upgrade = Group("Upgrade", stats, {1000, 130}, {0, -250});
    manager->upgradeHeaderText =
        Label(upgrade, "UpgradeHeader", "", 34, MetaUi::Gold, {420, 60}, {-260, 0});
    Core::AnimatedButton* button =
        MetaUi::Button(upgrade, "UpgradeButton", "", MetaUi::Green, {360, 110}, {220, 0});
    // The button's own empty label gives way to the coin icon and cost. This search must come
    // before CoinCost is made, while the button's own label is the one to be found.
    if (auto* label = button->gameObject().GetComponentInChildren<Engine::Text>(true))
        label->gameObject().SetActive(false);
    manager->upgradeButton = button;
    // Icon and cost stand side by side: the icon ends at -80, where the 240 wide cost box around
    // 40 begins.
    manager->coinIcon = Box("CoinIcon", &button->gameObject(), {60, 60}, {-110, 0}, MetaUi::White,
                            "Sprites/Icons/Coin.svg");
    manager->coinCostText =
        Label(&button->gameObject(), "CoinCost", "", 40, MetaUi::White, {240, 80}, {40, 0});
    // Hangs slightly over the upper right corner: it reaches 187 across and 62 up, while the
    // button ends at 180 and 55.
    manager->upgradeNotification =
        Box("Notification", &button->gameObject(), {34, 34}, {170, 45}, MetaUi::Red);
    return manager;
}

}  // namespace

// The figure, shadow and lines scale with the height, while the lock and the limited label keep
// fixed sizes. At 520 the shadow is 312 wide and lies 234 below the middle.
S_MenuCharacter* LoadoutBuilder::BuildCharacterView(GameObject* parent, float height) {
    GameObject* root = Group("MenuCharacter", parent, {height, height});
    auto* view = root->AddComponent<S_MenuCharacter>();
    view->shadow = Box("Shadow", root, {height * 0.6f, height * 0.08f}, {0, -height * 0.45f},
                       Color(0, 0, 0, 0.35f));
    view->blurredLines =
        Box("BlurredLines", root, {height * 0.9f, height * 0.9f}, {0, 0}, Color(1, 1, 1, 0.05f));
    // The four layers share one square and one centre, so their pictures line up only if they are
    // drawn to a common frame. They are made from the back hand forward to the front hand.
    view->backHandImage = Figure("BackHand", root, height, {0, 0});
    view->bodyImage = Figure("Body", root, height, {0, 0});
    view->weaponImage = Figure("Weapon", root, height, {0, 0});
    view->frontHandImage = Figure("FrontHand", root, height, {0, 0});
    view->characterButton =
        MetaUi::Button(root, "CharacterButton", "", Color(0, 0, 0, 0), {height, height}, {0, 0});
    view->lockImage = Box("Lock", root, {120, 120}, {0, 0}, Color(0, 0, 0, 0.6f));
    Label(view->lockImage.get(), "Text", "Locked", 28, MetaUi::White, {120, 120}, {0, 0});
    view->limitedLabel = Box("Limited", root, {140, 44}, {0, height * 0.45f}, MetaUi::Red);
    Label(view->limitedLabel.get(), "Text", "LIMITED", 26, MetaUi::White, {140, 44}, {0, 0});
    return view;
}

GameObject* LoadoutBuilder::BuildEditPanel(GameObject* parent) {
    GameObject* panel = Engine::UiBuild::Stretched("EditPanel", parent);
    Engine::UiBuild::Picture(panel, MetaUi::Night);
    auto* edit = panel->AddComponent<EditPanel>();
    GameObject* characters = Group("CharacterSection", panel, {1080, 760}, {0, 520});
    auto* charactersManager = characters->AddComponent<CharactersManager>();
    charactersManager->content = Group("CharacterCarousel", characters, {560, 560}, {0, 40});
    // Fixes the height at 520, which leaves 20 free on each side of the 560 carousel.
    charactersManager->makeView = [](GameObject* content) {
        return BuildCharacterView(content, 520.0f);
    };
    // The arrows hang under the section and not under the carousel's content. The manager hides
    // them all through this group at rest, and each one singly at the ends of the list, so an
    // arrow shows only when both allow it.
    GameObject* arrows = Group("Arrows", characters, {1080, 200}, {0, 40});
    charactersManager->arrowGroup = arrows;
    charactersManager->previousArrow =
        MetaUi::Button(arrows, "PrevCharacter", "<", MetaUi::Panel, {110, 110}, {-420, 0});
    charactersManager->nextArrow =
        MetaUi::Button(arrows, "NextCharacter", ">", MetaUi::Panel, {110, 110}, {420, 0});
    charactersManager->equipIndicator =
        Box("CharacterEquipIndicator", characters, {260, 60}, {0, -290}, MetaUi::PanelDark);
    Label(charactersManager->equipIndicator.get(), "Text", "Tap to choose", 28, MetaUi::Haze,
          {260, 60}, {0, 0});
    charactersManager->equipTick =
        Box("Tick", charactersManager->equipIndicator.get(), {260, 60}, {0, 0}, MetaUi::Green);
    Label(charactersManager->equipTick.get(), "Text", "Chosen", 30, MetaUi::White, {260, 60},
          {0, 0});
    edit->charactersManager = charactersManager;
    edit->weaponManager = BuildWeaponSection(panel);
    edit->backButton =
        MetaUi::Button(panel, "BackButton", "Back", MetaUi::Panel, {220, 100}, {-400, 880});
    return panel;
}

GameObject* LoadoutBuilder::BuildCharacterStage(GameObject* parent) {
    GameObject* stage = Group("CharacterStage", parent, {600, 600});
    auto* component = stage->AddComponent<CharacterStage>();
    S_MenuCharacter* view = BuildCharacterView(stage, 560.0f);
    // The stage only displays the equipped character, so the lock and the tap area, which the
    // shared builder always makes, are switched off.
    MetaUi::SetActive(view->lockImage, false);
    view->characterButton->gameObject().SetActive(false);
    component->view = view;
    return stage;
}

// Ties each path to its builder, so it has to run before either page is asked for by path.
void LoadoutBuilder::Register() {
    Engine::Prefabs::Register(Core::MenuPagePaths::EditPanel, &BuildEditPanel);
    Engine::Prefabs::Register(Core::MenuPagePaths::CharacterStage, &BuildCharacterStage);
}

}  // namespace Corvane::Menu
