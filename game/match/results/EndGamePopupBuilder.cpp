/*
 * Puts the results screen together as a tree of UI objects and hands the popup component
 * references to the parts it will drive. Build makes the root and the window, adds the popup, then
 * places the parts through the file-local helpers, which also attach the shared star and banner
 * animations. ConnectTo needs the popup that Build returned and puts a handler on the match
 * screen's hook. Each call of that handler goes through Show, which activates the screen and
 * passes the result record to InitSetup.
 */
#include "game/match/results/EndGamePopupBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/localisation/Localize.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/results/EndGamePopup.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Gameplay::UI {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::UiBuild::Centred;
using Engine::UiBuild::Picture;
using Engine::UiBuild::Rect;
using Engine::UiBuild::Stretched;

namespace {
constexpr uint32_t Night = 0x140F24;
constexpr uint32_t Panel = 0x2B2140;
// DimStar and Gold appear again as fractions in the colour track of StarAnimations: 0x4A / 255 is
// 0.29 and 0xF5 / 255 is 0.96. A change here needs the same change there, or the star jumps in
// colour when its reward starts.
constexpr uint32_t DimStar = 0x4A3F66;
constexpr uint32_t Gold = 0xF5C542;

// The results art keeps its proportions.
Engine::Image* Artwork(GameObject* o, Engine::Color color, const std::string& sprite = "") {
    Engine::Image* image = Picture(o, color, sprite);
    image->SetPreserveAspect(true);
    return image;
}

Engine::Text* Label(GameObject* parent, const std::string& name, Vector2 size, Vector2 at,
                    float fontSize, bool display) {
    GameObject* o = Centred(name, parent, size, at);
    auto* text = o->AddComponent<Engine::Text>();
    text->SetFontSize(fontSize);
    // Text stays on one line: two lines at the names' font size of 64 would not fit their boxes,
    // which are 90 high.
    text->SetWordWrapping(false);
    if (display) text->SetFont("Display");
    return text;
}

// A description that cannot be parsed is logged and comes back as null, which the callers pass on
// unchecked to their animators.
EndGamePopupBuilder::ControllerPtr Parse(const std::string& json) {
    std::string error;
    auto controller = Engine::AnimatorController::FromJson(json, &error);
    if (!controller) Engine::Log::Error("EndGamePopupBuilder: " + error);
    return controller;
}

// Three stars side by side; the animators in order, left to right.
void Stars(GameObject* parent, const std::string& name, float y, Engine::Ref<Engine::Animator>& a1,
           Engine::Ref<Engine::Animator>& a2, Engine::Ref<Engine::Animator>& a3) {
    GameObject* row = Centred(name, parent, {600.0f, 180.0f}, {0.0f, y});
    // The slots point at the caller's own references, so filling slot i sets the popup's field for
    // star i + 1.
    Engine::Ref<Engine::Animator>* slots[] = {&a1, &a2, &a3};
    for (int i = 0; i < 3; ++i) {
        // The centres fall at -190, 0 and 190. Stars 160 wide leave gaps of 30 and reach from -270
        // to 270, inside the row's 600.
        GameObject* star = Centred("Star" + std::to_string(i + 1), row, {160.0f, 160.0f},
                                   {-190.0f + 190.0f * static_cast<float>(i), 0.0f});
        Artwork(star, Engine::Color::FromRgb(DimStar), EndGamePopupBuilder::StarSprite);
        auto* animator = star->AddComponent<Engine::Animator>();
        animator->SetController(EndGamePopupBuilder::StarAnimations());
        *slots[i] = animator;
    }
}

// The three banners share one size and position, so each starts inactive and only the one the
// result calls for should be activated. The returned animator is the popup's handle on its banner.
Engine::Animator* Banner(GameObject* parent, const std::string& name, const std::string& term,
                         uint32_t tint) {
    GameObject* banner = Centred(name, parent, {900.0f, 260.0f}, {0.0f, 340.0f});
    Artwork(banner, Engine::Color::FromRgb(tint), EndGamePopupBuilder::BannerSprite);
    Engine::Text* label = Label(banner, "Label", {860.0f, 200.0f}, {0.0f, 10.0f}, 110.0f, true);
    // The wording comes from the term through Localize, so no text is set on the label here.
    label->gameObject().AddComponent<Engine::Localize>()->SetTerm(term);
    auto* animator = banner->AddComponent<Engine::Animator>();
    animator->SetController(EndGamePopupBuilder::BannerAnimations());
    banner->SetActive(false);
    return animator;
}
}  // namespace

EndGamePopupBuilder::ControllerPtr EndGamePopupBuilder::StarAnimations() {
    // Parsed once, on the first call, and shared by every star; a null from a failed parse would
    // be kept too. Reward scales the star from 0.3 to 1.3 at 0.3 s and back to 1 at 0.45 s, while
    // the colour goes from DimStar to Gold in the first 0.2 s. Earned then holds the gold. The
    // state name must match EndGamePopup::StarRewardState, and the length StarRewardSeconds.
    static const ControllerPtr controller = Parse(R"({"defaultState": "Idle",
      "states": [
        {"name": "Idle", "length": 0.1, "loop": true},
        {"name": "Reward", "length": 0.45, "tracks": [
          {"path": "", "property": "scale",
           "keys": [[0, 0.3, 0.3, 1], [0.3, 1.3, 1.3, 1], [0.45, 1, 1, 1]]},
          {"path": "", "property": "color",
           "keys": [[0, 0.29, 0.25, 0.4, 1], [0.2, 0.96, 0.77, 0.26, 1]]}]},
        {"name": "Earned", "length": 0.1, "loop": true, "tracks": [
          {"path": "", "property": "color", "keys": [[0, 0.96, 0.77, 0.26, 1]]}]}],
      "transitions": [{"from": "Reward", "to": "Earned", "exitTime": 1}]})");
    return controller;
}

EndGamePopupBuilder::ControllerPtr EndGamePopupBuilder::BannerAnimations() {
    // Shared and parsed once, like the star animations. Init overshoots to 1.15 at 0.4 s and
    // settles at 1 at 0.6 s, the value of BannerInitSeconds; its name must match
    // EndGamePopup::BannerInitState. Being the default state, it is where a banner's animator
    // starts.
    static const ControllerPtr controller = Parse(R"({"defaultState": "Init",
      "states": [
        {"name": "Init", "length": 0.6, "tracks": [
          {"path": "", "property": "scale",
           "keys": [[0, 0.3, 0.3, 1], [0.4, 1.15, 1.15, 1], [0.6, 1, 1, 1]]}]},
        {"name": "Shown", "length": 0.1, "loop": true}],
      "transitions": [{"from": "Init", "to": "Shown", "exitTime": 1}]})");
    return controller;
}

EndGamePopup* EndGamePopupBuilder::Build(GameObject* parent) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    // The runtime may be absent, in which case no batch is opened. Build has no early return, so
    // an opened batch is closed at the end; a return added in between would have to close it.
    if (rt) rt->BeginBatch();
    GameObject* root = parent ? Stretched("EndGamePopup", parent)
                              : Core::UiPrefabs::BuildCanvas("EndGamePopup", SortingOrder);
    if (!parent) Rect(root)->Stretch();
    Artwork(Stretched("Backdrop", root), Engine::Color(0.0f, 0.0f, 0.0f, 0.7f));
    Engine::Image* background =
        Artwork(Stretched("Background", root), Engine::Color::FromRgb(Night), DrawBgSprite);
    // Undoes what Artwork has just set: the background has to fill the whole screen, whatever its
    // shape.
    background->SetPreserveAspect(false);

    GameObject* window = Centred("Window", root, {980.0f, 1700.0f}, {0.0f, 0.0f});
    Artwork(window, Engine::Color(0.17f, 0.13f, 0.25f, 0.85f));

    // The popup is added before most of its parts exist because Stars writes straight into its
    // reference fields.
    auto* popup = root->AddComponent<EndGamePopup>();
    popup->backgroundImg = background;
    popup->winBg = WinBgSprite;
    popup->loseBg = LoseBgSprite;
    popup->drawBg = DrawBgSprite;

    popup->opponentNameText =
        Label(window, "OpponentName", {900.0f, 90.0f}, {0.0f, 770.0f}, 64.0f, true);
    Stars(window, "OpponentStars", 630.0f, popup->opponentStar1Animator,
          popup->opponentStar2Animator, popup->opponentStar3Animator);

    popup->localPlayerWonTextAnimator = Banner(window, "WonBanner", WonBannerTerm, Gold);
    popup->localPlayerLostTextAnimator = Banner(window, "LostBanner", LostBannerTerm, 0x8E3B5A);
    popup->localPlayerDrawTextAnimator = Banner(window, "DrawBanner", DrawBannerTerm, 0x5B6FA8);

    GameObject* trophies = Centred("Trophies", window, {600.0f, 150.0f}, {0.0f, 100.0f});
    Artwork(Centred("TrophyIcon", trophies, {120.0f, 120.0f}, {-200.0f, 0.0f}),
            Engine::Color::FromRgb(Gold), TrophySprite);
    popup->trophyEarnedText =
        Label(trophies, "TrophyEarned", {260.0f, 130.0f}, {0.0f, 0.0f}, 96.0f, true);
    // The starting value, shown until the popup writes the trophy change.
    popup->trophyEarnedText->SetText("0");
    popup->gainLossTrophyIndicator =
        Artwork(Centred("GainLossIndicator", trophies, {90.0f, 90.0f}, {200.0f, 0.0f}),
                Engine::Color::white(), GainTrophySprite);
    // Both paths are handed over because the direction of the change is known only once a result
    // arrives; the image starts out with the gain picture.
    popup->gainTrophySprite = GainTrophySprite;
    popup->lossTrophySprite = LossTrophySprite;

    GameObject* chest = Centred("ChestEarned", window, {700.0f, 240.0f}, {0.0f, -110.0f});
    popup->chestEarnedImg = Artwork(Centred("ChestImage", chest, {200.0f, 200.0f}, {-180.0f, 0.0f}),
                                    Engine::Color::white());
    popup->chestEarnedText =
        Label(chest, "ChestName", {420.0f, 120.0f}, {140.0f, 0.0f}, 52.0f, false);
    popup->chestEarnedObject = chest;

    // The opponent's order is turned round here, with stars above the name, so that the two names
    // lie at the outer ends and the stars face the middle.
    Stars(window, "LocalPlayerStars", -470.0f, popup->localPlayerStar1Animator,
          popup->localPlayerStar2Animator, popup->localPlayerStar3Animator);
    popup->localPlayerNameText =
        Label(window, "LocalPlayerName", {900.0f, 90.0f}, {0.0f, -610.0f}, 64.0f, true);

    // An empty holder, the parent for event panels. It spans y from -380 to -260, between the
    // chest's lower edge at -230 and the top of the local stars' row at -380, so a taller holder
    // would overlap the stars.
    popup->extraDetailPanelSpawnAt =
        Centred("ExtraDetailPanels", window, {900.0f, 120.0f}, {0.0f, -320.0f});

    // Continue sits in the middle; skip, smaller, to its right only while the reveal runs.
    Core::AnimatedButton* skip = Core::UiPrefabs::BuildButton(window, "SkipAnimButton", SkipTerm);
    // At x 345 and 230 wide, skip covers 230 to 460, within the window's half width of 490. The
    // replay button mirrors it on the left, which leaves -230 to 230 for proceed.
    Rect(&skip->gameObject())->SetSizeDelta({230.0f, 110.0f});
    Rect(&skip->gameObject())->SetAnchoredPosition({345.0f, -760.0f});
    // Quieter than proceed: it only hurries the reveal.
    if (auto* look = skip->gameObject().GetComponent<Engine::Image>())
        look->SetColor(Engine::Color::FromRgb(0x5B4F80));
    popup->skipAnimButton = skip;
    Core::AnimatedButton* proceed =
        Core::UiPrefabs::BuildButton(window, "ProceedButton", ProceedTerm);
    Rect(&proceed->gameObject())->SetAnchoredPosition({0.0f, -760.0f});
    popup->proceedButton = proceed;
    // To proceed's left, as quiet as skip; shown when the match can be watched again.
    Core::AnimatedButton* replay =
        Core::UiPrefabs::BuildButton(window, "WatchReplayButton", WatchReplayTerm);
    Rect(&replay->gameObject())->SetSizeDelta({230.0f, 110.0f});
    Rect(&replay->gameObject())->SetAnchoredPosition({-345.0f, -760.0f});
    if (auto* look = replay->gameObject().GetComponent<Engine::Image>())
        look->SetColor(Engine::Color::FromRgb(0x5B4F80));
    popup->watchReplayButton = replay;

    // Hidden before the batch closes, so that the finished screen is already inactive when the
    // batch ends.
    root->SetActive(false);
    if (rt) rt->EndBatch();
    return popup;
}

void EndGamePopupBuilder::ConnectTo(GameUiManager& gameUi, EndGamePopup& popup) {
    Engine::Ref<EndGamePopup> target(&popup);
    // Assigns the hook, so one popup at a time answers it. The handler keeps a Ref and tests it on
    // each call; when it is empty, the result is ignored.
    gameUi.onEndGamePopUp = [target](const EndGamePopUpData& data) {
        if (target) Show(*target, data);
    };
}

void EndGamePopupBuilder::Show(EndGamePopup& popup, const EndGamePopUpData& data) {
    popup.gameObject().SetActive(true);
    // Names and stars both go opponent first; swapping two arguments of the same type would still
    // compile. The events are passed separately because InitSetup takes an empty list when they
    // are left out.
    popup.InitSetup(data.opponentName, data.localPlayerName, data.opponentStars, data.localStars,
                    data.resultData, data.resultData.eventDatas);
}

}  // namespace Corvane::Gameplay::UI
