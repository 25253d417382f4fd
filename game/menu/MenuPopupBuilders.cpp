/*
 * Builds the menu's popups in code: a builder makes a window under the given parent, puts the
 * popup's component on the root and hands it the labels, pictures and buttons to be filled later.
 * RegisterAll ties builders to paths, and MenuScene's click handlers open the news, ranking and
 * settings popups by those same path constants. News and ranking share ListPopup, which takes an
 * entry builder as the template for its rows. Texts that depend on live data start empty or with a
 * placeholder.
 */
#include "game/menu/MenuPopupBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/menu/FindingMatchPopup.h"
#include "game/menu/LeaderboardPopup.h"
#include "game/menu/MenuLook.h"
#include "game/menu/MenuWidgets.h"
#include "game/menu/NewsPanelPopup.h"
#include "game/menu/S_LeaderboardEntries.h"
#include "game/menu/S_NewsContent.h"
#include "game/ui/PopupPaths.h"

namespace Corvane::Menu {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::UiBuild::Centred;
using Engine::UiBuild::Rect;
using MenuWidgets::Button;
using MenuWidgets::Label;
using MenuWidgets::Picture;

namespace {

// The four pictures are siblings made from back to front, so the weapon lies over the character
// and the front hand over the weapon. Changing the order of creation changes what covers what.
MatchFigure Figure(GameObject* parent, const std::string& name, Vector2 at, bool facingLeft) {
    GameObject* root = Centred(name, parent, {360.0f, 420.0f}, at);
    MatchFigure figure;
    // Both hands start as 1 by 1 pictures with no sprite path, so their size and sprite have to be
    // set when the figure is filled.
    figure.backHand = Picture(root, "BackHand", "", {1.0f, 1.0f}, {});
    figure.character = Picture(root, "Character", "", {300.0f, 360.0f}, {0.0f, 20.0f});
    // The weapon sits 60 units towards the side the figure faces. The local player at x -220 holds
    // it at -160 and the opponent at 220 holds it at 160, so both point at the middle.
    figure.weapon =
        Picture(root, "Weapon", "", {220.0f, 220.0f}, {facingLeft ? -60.0f : 60.0f, -60.0f});
    figure.frontHand = Picture(root, "FrontHand", "", {1.0f, 1.0f}, {});
    return figure;
}

// A list that grows downwards from the window's top.
GameObject* List(GameObject* window, float height) {
    GameObject* list = Centred("List", window, {860.0f, height}, {0.0f, -40.0f});
    auto* layout = list->AddComponent<Engine::VerticalLayoutGroup>();
    // With leaderboard rows 80 high and gaps of 6, a list 960 high holds 11 rows (11 x 80 + 10 x 6
    // = 940); news entries 300 high fit three times (912).
    layout->SetSpacing(6.0f);
    return list;
}

// A popup that lists entries made from a template, with a close button.
template <class T>
GameObject* ListPopup(GameObject* parent, const std::string& name, const std::string& title,
                      Engine::Prefab entry) {
    // PopupWindow fills this through its last argument, so it must run before root is used.
    GameObject* root = nullptr;
    GameObject* window = MenuWidgets::PopupWindow(parent, name, title, &root);
    // T needs a container and an entryTemplate field; a popup type without them does not compile
    // here.
    auto* popup = root->AddComponent<T>();
    popup->container = List(window, 960.0f);
    // The template is the builder function itself, not a finished object, so rows can be made from
    // it as the data calls for them.
    popup->entryTemplate = std::move(entry);
    MenuWidgets::CloseButton(window, root);
    return root;
}

}  // namespace

void MenuPopupBuilders::RegisterAll() {
    // The entry builders are not registered: they have no path of their own and reach their popups
    // through ListPopup.
    Engine::Prefabs::Register(Core::PopupPaths::FindingMatchPopup, &BuildFindingMatchPopup);
    Engine::Prefabs::Register(Core::PopupPaths::NewsPanelPopup, &BuildNewsPopup);
    Engine::Prefabs::Register(Core::PopupPaths::LeaderboardPopup, &BuildLeaderboardPopup);
    Engine::Prefabs::Register(Core::PopupPaths::SettingsPopup, &BuildSettingsPopup);
}

GameObject* MenuPopupBuilders::BuildFindingMatchPopup(GameObject* parent) {
    GameObject* root = nullptr;
    GameObject* window =
        MenuWidgets::PopupWindow(parent, "FindingMatchPopup", "Finding match", &root);
    // The component sits on the root, not on the window, and the root is what the builder returns.
    // The same holds in ListPopup.
    auto* popup = root->AddComponent<FindingMatchPopup>();
    popup->localPlayer = Figure(window, "LocalPlayer", {-220.0f, 160.0f}, false);
    popup->opponent = Figure(window, "Opponent", {220.0f, 160.0f}, true);
    Label(window, "Versus", "VS", 80.0f, MenuLook::Gold(), {200.0f, 120.0f}, {0.0f, 160.0f})
        ->SetFont("Display");
    // The name and trophies share the opponent figure's x of 220, which puts them beneath it;
    // moving the figure means moving these too.
    popup->opponentNameText = Label(window, "OpponentName", "?", 44.0f, Color::white(),
                                    {400.0f, 70.0f}, {220.0f, -110.0f});
    popup->opponentTrophyText = Label(window, "OpponentTrophies", "", 40.0f, MenuLook::Gold(),
                                      {400.0f, 60.0f}, {220.0f, -170.0f});
    popup->statusText = Label(window, "Status", "Looking for an opponent...", 48.0f,
                              MenuLook::Haze(), {860.0f, 80.0f}, {0.0f, 400.0f});
    popup->tipText =
        Label(window, "Tip", "", 36.0f, MenuLook::Haze(), {820.0f, 160.0f}, {0.0f, -300.0f});
    // Tips are longer than one line of the 820 wide label, so they need wrapping to stay inside
    // it.
    popup->tipText->SetWordWrapping(true);
    popup->tipsData = {"Draw the symbol of a lane to shoot the ghost walking on it.",
                       "Quick kills in a row fill the combo and send ghosts across.",
                       "Your weapon's power-up charges with every kill."};
    // This window gets no CloseButton, unlike the list popups; the cancel button is handed to the
    // popup component instead.
    popup->cancelButton = Button(window, "CancelButton", "Cancel", Color::FromRgb(0x8C2F39),
                                 {420.0f, 130.0f}, {0.0f, -480.0f});
    return root;
}

GameObject* MenuPopupBuilders::BuildNewsEntry(GameObject* parent) {
    GameObject* entry = Centred("NewsEntry", parent, {860.0f, 300.0f});
    // The qualified UiBuild::Picture paints the entry object itself, while the plain Picture from
    // MenuWidgets makes a named child.
    Engine::UiBuild::Picture(entry, MenuLook::Panel());
    auto* content = entry->AddComponent<S_NewsContent>();
    content->newsImage = Picture(entry, "Picture", "", {220.0f, 220.0f}, {-300.0f, 0.0f});
    content->titleText =
        Label(entry, "Title", "", 44.0f, MenuLook::Gold(), {560.0f, 60.0f}, {120.0f, 100.0f});
    content->contentText =
        Label(entry, "Content", "", 32.0f, Color::white(), {560.0f, 150.0f}, {120.0f, -10.0f});
    content->contentText->SetWordWrapping(true);
    content->dateText =
        Label(entry, "Date", "", 28.0f, MenuLook::Haze(), {560.0f, 40.0f}, {120.0f, -115.0f});
    // The badge keeps inside the card's top right corner: its right edge is at 370 + 55 = 425 of
    // 430 and its top at 115 + 25 = 140 of 150.
    GameObject* label = Centred("NewLabel", entry, {110.0f, 50.0f}, {370.0f, 115.0f});
    Engine::UiBuild::Picture(label, Color::FromRgb(0xE5484D));
    Label(label, "Text", "NEW", 30.0f, Color::white(), {110.0f, 50.0f}, {});
    // The whole badge object is handed over, so switching it off hides its background and its text
    // together.
    content->newLabel = label;
    // The button is on the entry's root, so the whole card is the thing to press.
    content->button = entry->AddComponent<Core::AnimatedButton>();
    return entry;
}

GameObject* MenuPopupBuilders::BuildNewsPopup(GameObject* parent) {
    return ListPopup<NewsPanelPopup>(parent, "NewsPopup", "News", &BuildNewsEntry);
}

GameObject* MenuPopupBuilders::BuildLeaderboardEntry(GameObject* parent) {
    GameObject* entry = Centred("LeaderboardEntry", parent, {860.0f, 80.0f});
    auto* row = entry->AddComponent<S_LeaderboardEntries>();
    row->background = Engine::UiBuild::Picture(entry, MenuLook::Panel());
    // The columns are laid out by hand inside -430 to 430: rank -420 to -300, avatar -285 to -215,
    // name -180 to 180, trophies 200 to 420. Widening one means checking its neighbours.
    row->rankText =
        Label(entry, "Rank", "", 38.0f, MenuLook::Gold(), {120.0f, 70.0f}, {-360.0f, 0.0f});
    row->avatarImage = Picture(entry, "Avatar", "", {70.0f, 70.0f}, {-250.0f, 0.0f});
    row->nameText = Label(entry, "Name", "", 36.0f, Color::white(), {360.0f, 70.0f}, {0.0f, 0.0f});
    row->trophyText =
        Label(entry, "Trophies", "", 34.0f, MenuLook::Gold(), {220.0f, 70.0f}, {310.0f, 0.0f});
    return entry;
}

GameObject* MenuPopupBuilders::BuildLeaderboardPopup(GameObject* parent) {
    return ListPopup<LeaderboardPopup>(parent, "LeaderboardPopup", "Ranking",
                                       &BuildLeaderboardEntry);
}

}  // namespace Corvane::Menu
