/*
 * Builds the whole menu scene in code: one canvas with a backdrop, the header, the row of pages,
 * the navigation bar and the news ticker. The helpers store the objects they make in MenuScene's
 * fields, and its Awake and Start work from those. Pages, highlights and tabs are tied together by
 * index alone, so their orders must agree. Build calls the helpers in a fixed order, because its
 * final step links the row and the navigator that two of them have made. Click handlers hold a Ref
 * to the scene and do nothing once it is gone.
 */
#include "game/menu/MenuSceneBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/menu/BottomNewsLogic.h"
#include "game/menu/MenuLook.h"
#include "game/menu/MenuPhotonManager.h"
#include "game/menu/MenuPopupBuilders.h"
#include "game/menu/MenuScene.h"
#include "game/menu/MenuWidgets.h"
#include "game/menu/NavigatorManager.h"
#include "game/menu/S_MenuScrolling.h"
#include "game/menu/S_MenuTV.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/IMenuPage.h"
#include "game/ui/MenuPagePaths.h"
#include "game/ui/SceneNames.h"
#include "game/ui/UiPrefabs.h"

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

// A registered template fills its slot; otherwise the slot stays empty.
void FillSlot(GameObject* slot, const char* path) {
    // The slot object exists either way, so an unregistered page still takes up its place in the
    // row and the indexes of the others do not shift.
    if (!Engine::Prefabs::Has(path)) return;
    Engine::Prefabs::Instantiate(path, slot);
    // Hosted and hidden until the row says which page it shows.
    for (auto* page : slot->GetComponentsInChildren<Core::IMenuPage>(true))
        page->OnMenuPageShown(false);
}

void BuildHeader(GameObject* canvas, MenuScene* scene) {
    GameObject* header = Centred("Header", canvas, {1080.0f, 250.0f}, {0.0f, 835.0f});
    Engine::UiBuild::Picture(header, MenuLook::Panel());
    // The picture has no sprite yet; MenuScene::UpdatePlayerDetails sets it from the equipped
    // character.
    scene->avatarImage = Picture(header, "Avatar", "", {170.0f, 170.0f}, {-430.0f, 0.0f});
    Engine::Ref<MenuScene> ref(scene);
    // The avatar opens the edit panel, from every page.
    Button(&scene->avatarImage->gameObject(), "EditButton", "", Color(0, 0, 0, 0.0f),
           {170.0f, 170.0f}, {})
        ->onClick()
        .Add([ref] {
            if (ref) ref->OnClickEditCharacter();
        });
    scene->usernameText =
        Label(header, "Username", "", 50.0f, Color::white(), {420.0f, 70.0f}, {-110.0f, 50.0f});
    scene->usernameText->SetAlignment(Engine::TextAlignment::Left);
    Picture(header, "TrophyIcon", "Sprites/Icons/Trophy.svg", {60.0f, 60.0f}, {-290.0f, -40.0f});
    scene->trophyText =
        Label(header, "Trophies", "0", 44.0f, MenuLook::Gold(), {170.0f, 60.0f}, {-170.0f, -40.0f});
    GameObject* rankHeader = Centred("RankHeader", header, {120.0f, 60.0f}, {-10.0f, -40.0f});
    Label(rankHeader, "Label", "Rank", 34.0f, MenuLook::Haze(), {120.0f, 60.0f}, {});
    // The caption is its own object and the rank number is a child of the header, not of this one,
    // so hiding the caption does not hide the number.
    scene->rankHeader = rankHeader;
    scene->rankText =
        Label(header, "Rank", "", 44.0f, Color::white(), {120.0f, 60.0f}, {100.0f, -40.0f});
    Picture(header, "CoinIcon", "Sprites/Icons/Coin.svg", {56.0f, 56.0f}, {200.0f, 50.0f});
    scene->coinText =
        Label(header, "Coins", "0", 42.0f, Color::white(), {160.0f, 60.0f}, {300.0f, 50.0f});
    Picture(header, "GemIcon", "Sprites/Icons/Gem.svg", {56.0f, 56.0f}, {200.0f, -40.0f});
    scene->gemText =
        Label(header, "Gems", "0", 42.0f, Color::white(), {160.0f, 60.0f}, {300.0f, -40.0f});
    Button(header, "SettingsButton", "=", Color::FromRgb(0x4A3D78), {100.0f, 100.0f},
           {460.0f, 50.0f}, 56.0f)
        ->onClick()
        .Add([ref] {
            if (ref) ref->OnClickSettings();
        });
}

GameObject* BuildMainPage(GameObject* page, MenuScene* scene) {
    // The stage lies inside the main page, so its IMenuPage components are reached by
    // MenuScene::ShowPage through that page's entry.
    FillSlot(Centred("CharacterStage", page, {1080.0f, 760.0f}, {0.0f, -60.0f}),
             Core::MenuPagePaths::CharacterStage);
    // The TV: the news button, cycling its pictures.
    Engine::Image* screen = Picture(page, "TV", "Sprites/UI/PanelDark.svg", {520.0f, 300.0f},
                                    {-230.0f, 500.0f}, Color::white());
    // The picture itself has to take part in hit tests, because the news button below is added to
    // this same object.
    screen->SetRaycastTarget(true);
    auto* tv = screen->gameObject().AddComponent<S_MenuTV>();
    tv->image = screen;
    tv->pictures = {"Sprites/UI/PanelDark.svg", "Sprites/UI/Panel.svg",
                    "Sprites/UI/WaitingPanel.svg"};
    Label(&screen->gameObject(), "Caption", "NEWS", 60.0f, MenuLook::Gold(), {400.0f, 90.0f},
          {0.0f, 0.0f})
        ->SetFont("Display");
    Engine::Ref<MenuScene> ref(scene);
    auto* news = screen->gameObject().AddComponent<Core::AnimatedButton>();
    news->onClick().Add([ref] {
        if (ref) ref->OnClickTVNews();
    });
    // Made as a child of the TV so that it stays on its corner: the centre at 230, 120 lies just
    // inside the half size of 260 by 150.
    GameObject* marker =
        Centred("UnreadNewsMarker", &screen->gameObject(), {60.0f, 60.0f}, {230.0f, 120.0f});
    Engine::UiBuild::Picture(marker, Color::FromRgb(0xE5484D));
    Label(marker, "Mark", "!", 44.0f, Color::white(), {60.0f, 60.0f}, {});
    scene->unreadNewsMarker = marker;

    Button(page, "LeaderboardButton", "Ranking", Color::FromRgb(0x4A3D78), {380.0f, 130.0f},
           {300.0f, 580.0f}, 44.0f)
        ->onClick()
        .Add([ref] {
            if (ref) ref->OnClickLeaderboard();
        });
    Button(page, "ShopButton", "Shop", Color::FromRgb(0xB7791F), {380.0f, 130.0f}, {300.0f, 420.0f},
           44.0f)
        ->onClick()
        .Add([ref] {
            if (ref) ref->OnClickShop();
        });
    // The button is only stored in the scene here; no click handler is added, unlike for the
    // ranking and shop buttons.
    scene->playButton = Button(page, "PlayButton", "PLAY", MenuLook::Green(), {620.0f, 170.0f},
                               {0.0f, -470.0f}, 80.0f);
    return page;
}

void BuildPages(GameObject* canvas, MenuScene* scene) {
    GameObject* view =
        Centred("PageRow", canvas, {MenuSceneBuilder::PageWidth, MenuSceneBuilder::PageHeight},
                {0.0f, 40.0f});
    // A clear picture (never drawn), so drags anywhere on the row reach it.
    Engine::UiBuild::Picture(view, Color(0, 0, 0, 0.0f));
    // Pages lie side by side in the content, so the mask is what keeps the neighbours of the
    // current page from showing outside the view.
    view->AddComponent<Engine::RectMask>();
    auto* row = view->AddComponent<S_MenuScrolling>();
    GameObject* content = GameObject::Create("Content", view);
    auto* contentRect = Rect(content);
    // Anchors and pivot are both at the left middle, so at x 0 the first page fills the view and
    // page i is reached at -i times the page width.
    contentRect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    contentRect->SetPivot({0.0f, 0.5f});
    // The width must be exactly one page width for each page. With the spacing of 0 set below,
    // pages then start at whole multiples of it.
    contentRect->SetSizeDelta(
        {MenuSceneBuilder::PageWidth * MenuSceneBuilder::PageCount, MenuSceneBuilder::PageHeight});
    auto* layout = content->AddComponent<Engine::HorizontalLayoutGroup>();
    layout->SetSpacing(0.0f);
    row->SetContent(contentRect);
    row->SetVertical(false);
    // The scroll view neither glides on after a drag nor pulls the content back at the ends, so it
    // does not work against the row's own snapping.
    row->SetInertia(false);
    row->SetMovementType(Engine::ScrollMovementType::Unrestricted);
    row->horizontalScrollRect = contentRect;
    row->horizontalLayoutGroup = layout;
    const Vector2 pageSize{MenuSceneBuilder::PageWidth, MenuSceneBuilder::PageHeight};
    // The layout group arranges pages in the order they are created, which must match scene->pages
    // below and the names in BuildNavigation.
    GameObject* chests = Centred("ChestPage", content, pageSize);
    FillSlot(chests, Core::MenuPagePaths::ChestPage);
    GameObject* main = Centred("MainPage", content, pageSize);
    BuildMainPage(main, scene);
    GameObject* event = Centred("EventPage", content, pageSize);
    FillSlot(event, Core::MenuPagePaths::EventPage);
    scene->pages = {Engine::Ref<GameObject>(chests), Engine::Ref<GameObject>(main),
                    Engine::Ref<GameObject>(event)};
    scene->menuScrolling = row;
    // MainPage has to be the index of the main page in the list above; MenuScene uses it for the
    // row, the page listeners and the first highlight.
    scene->startPage = MenuSceneBuilder::MainPage;
}

void BuildNavigation(GameObject* canvas, MenuScene* scene) {
    GameObject* bar = Centred("NavigationBar", canvas, {1080.0f, 190.0f}, {0.0f, -755.0f});
    Engine::UiBuild::Picture(bar, MenuLook::Panel());
    // The highlights are made before the tabs and so lie beneath them; the tabs have zero alpha
    // and let the lit one show through.
    GameObject* highlights = Centred("Highlights", bar, {1080.0f, 190.0f});
    // Both loops index this array up to PageCount, so adding a page needs a name here as well.
    const char* names[] = {"Chests", "Battle", "Event"};
    // Subtracting 1 centres three entries on the bar: x is -360, 0 and 360. Each is 340 wide,
    // which leaves a gap of 20 and fills the 1080 of the bar.
    for (int i = 0; i < MenuSceneBuilder::PageCount; ++i)
        Engine::UiBuild::Picture(Centred(std::string(names[i]) + "Highlight", highlights,
                                         {340.0f, 170.0f}, {(i - 1) * 360.0f, 0.0f}),
                                 Color::FromRgb(0x5B3FA0));
    // MenuScene::Start and onPageChanged pick a highlight by page number, so the pictures must
    // have been made in page order.
    auto* navigator = highlights->AddComponent<NavigatorManager>();
    scene->navigatorManager = navigator;
    Engine::Ref<MenuScene> ref(scene);
    for (int i = 0; i < MenuSceneBuilder::PageCount; ++i)
        Button(bar, std::string(names[i]) + "Tab", names[i], Color(0, 0, 0, 0.0f), {340.0f, 170.0f},
               {(i - 1) * 360.0f, 0.0f}, 44.0f)
            ->onClick()
            .Add([ref, i] {
                // A tab only moves the row. The highlight and the pages follow from onPageChanged,
                // so a tab and a drag share one path.
                if (ref && ref->menuScrolling) ref->menuScrolling->SnapToIndex(i);
            });
}

void BuildTicker(GameObject* canvas) {
    GameObject* frame = Centred("Ticker", canvas, {1080.0f, 70.0f}, {0.0f, -625.0f});
    Engine::UiBuild::Picture(frame, Color(0, 0, 0, 0.45f));
    frame->AddComponent<Engine::RectMask>();
    GameObject* textObject = GameObject::Create("Text", frame);
    auto* rect = Rect(textObject);
    // Anchored and pivoted at the left, the text has its left edge on the frame's left edge at x
    // 0, which makes its position easy to scroll.
    rect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    rect->SetPivot({0.0f, 0.5f});
    // The text box is much wider than the 1080 frame. With wrapping off the news stays on one
    // line, and the frame's mask cuts off what sticks out.
    rect->SetSizeDelta({2600.0f, 70.0f});
    auto* text = textObject->AddComponent<Engine::Text>();
    text->SetFontSize(36.0f);
    text->SetColor(MenuLook::Haze());
    text->SetAlignment(Engine::TextAlignment::Left);
    text->SetWordWrapping(false);
    auto* ticker = frame->AddComponent<BottomNewsLogic>();
    ticker->newsText = text;
    ticker->frame = Rect(frame);
    ticker->scrollSpeed = 140.0f;
}

}  // namespace

void MenuSceneBuilder::Register() {
    // Nothing is built yet: the scene manager calls Build when the scene is loaded, and the
    // returned MenuScene is not needed there.
    Engine::SceneManager::Register(Core::SceneNames::MenuScene, [](Engine::Scene&) { Build(); });
    RegisterPopups();
}

void MenuSceneBuilder::RegisterPopups() {
    MenuPopupBuilders::RegisterAll();
}

MenuScene* MenuSceneBuilder::Build() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // MenuScene::Awake hooks the row only if menuScrolling is set, and BuildPages sets that well
    // after the component is added. The batch therefore has to enclose the whole build. Without a
    // runtime the tree is built unbatched.
    if (runtime) runtime->BeginBatch();
    GameObject* canvas = Core::UiPrefabs::BuildCanvas("MenuCanvas", 0);
    // Made first, so everything added to the canvas later is drawn over it.
    Engine::UiBuild::Picture(Engine::UiBuild::Stretched("Backdrop", canvas), MenuLook::Night());
    auto* scene = canvas->AddComponent<MenuScene>();
    scene->photonManager = canvas->AddComponent<MenuPhotonManager>();
    BuildHeader(canvas, scene);
    BuildPages(canvas, scene);
    BuildNavigation(canvas, scene);
    BuildTicker(canvas);
    Engine::Ref<MenuScene> ref(scene);
    // Read only after BuildNavigation has set it; the row used below likewise comes from
    // BuildPages, and is dereferenced without a test.
    Engine::Ref<NavigatorManager> nav = scene->navigatorManager;
    // Both listeners get the same index: the navigator lights the tab, then the scene tells the
    // pages. ShowPage ignores calls made before the row has settled, while the highlight follows
    // from the start.
    scene->menuScrolling->onPageChanged = [nav, ref](int page) {
        if (nav) nav->EnableNavigator(page);
        if (ref) ref->ShowPage(page);
    };
    // Must come after the wiring above, so that the row cannot report a page before onPageChanged
    // is set.
    if (runtime) runtime->EndBatch();
    return scene;
}

}  // namespace Corvane::Menu
