/*
 * Builds the heads-up widgets once and then keeps them current. Build creates the object tree
 * under the canvas and hands the clock, countdown and combo widgets to the match's timers and
 * combo bar, so it has to run after those links are filled in. LateUpdate polls the match for what
 * is left: hit points, the opponent's name, the clock's value and new pop-up texts. The pop-up
 * keeps its own state between frames, a count of texts already seen and the seconds left to show.
 */
#include "app/screen/ScreenHud.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/play/ComboBar.h"
#include "game/match/play/GameStartTimer.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/InGameTimer.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/presentation/MatchHud.h"

namespace Mirefall {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

// A rectangle anchored at a point of its parent (fractions), placed by its centre.
GameObject* Box(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 size,
                Vector2 at) {
    GameObject* o = GameObject::Create(name, parent);
    auto* r = o->AddComponent<RectTransform>();
    r->SetAnchors(anchor, anchor);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(at);
    return o;
}

Engine::Image* Picture(GameObject* o, const std::string& sprite) {
    auto* image = o->AddComponent<Engine::Image>();
    image->SetSprite(sprite);
    return image;
}

// The label hangs from the middle of its parent, so `at` is an offset from the parent's centre.
// Wrapping is off to keep a long name on one line.
Engine::Text* Label(GameObject* parent, const std::string& name, Vector2 size, Vector2 at,
                    float fontSize, Engine::TextAlignment align = Engine::TextAlignment::Center) {
    GameObject* o = Box(name, parent, {0.5f, 0.5f}, size, at);
    auto* text = o->AddComponent<Engine::Text>();
    text->SetFontSize(fontSize);
    text->SetWordWrapping(false);
    text->SetFont("Display");
    text->SetAlignment(align);
    return text;
}

constexpr float HeartSize = 60.0f;
const Engine::Color HeartLit = Engine::Color::FromRgb(0xFF4D6D);
// Lost hearts stay in the row at 55% opacity, so the starting total can still be read.
const Engine::Color HeartLost = Engine::Color(0.45f, 0.40f, 0.60f, 0.55f);

// Hearts in a row centred on the row, and the number to the right of the first.
ScreenHud::HitPointsRow HitPoints(const std::string& name, GameObject* parent, Vector2 anchor,
                                  Vector2 at) {
    GameObject* row = Box(name, parent, anchor, {HeartSize * ScreenHud::MaxHearts, HeartSize}, at);
    ScreenHud::HitPointsRow hp;
    // The full set of hearts is made up front, stacked at the row's centre; Show later spreads out
    // the ones in use and hides the others, so no objects are created during play.
    for (int i = 0; i < ScreenHud::MaxHearts; ++i) {
        Engine::Text* heart = Label(row, "Heart" + std::to_string(i + 1), {HeartSize, HeartSize},
                                    {0.0f, 0.0f}, 50.0f);
        // The heart is a text character, taken from DejaVu in place of the Display font that Label
        // sets.
        heart->SetFont("DejaVu");
        heart->SetText("\u2665");
        hp.hearts.push_back(heart);
    }
    hp.count = Label(row, "Count", {120.0f, HeartSize}, {HeartSize, 0.0f}, 46.0f);
    hp.count->gameObject().SetActive(false);
    return hp;
}

}  // namespace

// A row that was never built has no hearts and a null count, so the call then does nothing.
void ScreenHud::HitPointsRow::Show(int hp, int startingHp) const {
    const int shown = startingHp > MaxHearts ? 1 : std::max(0, startingHp);
    // The first heart's centre. With 3 starting points it is -0.5 * 60 * 2 = -60, giving hearts at
    // -60, 0 and 60. With 1000 there is one heart, moved half a width left to -30 to make room for
    // the number.
    const float left = -0.5f * HeartSize * static_cast<float>(shown - 1) -
                       (startingHp > MaxHearts ? 0.5f * HeartSize : 0.0f);
    for (int i = 0; i < static_cast<int>(hearts.size()); ++i) {
        Engine::Text* heart = hearts[static_cast<size_t>(i)];
        const bool used = i < shown;
        if (heart->gameObject().activeSelf() != used) heart->gameObject().SetActive(used);
        if (!used) continue;
        heart->rectTransform()->SetAnchoredPosition(
            {left + HeartSize * static_cast<float>(i), 0.0f});
        // In number mode the single heart only tells alive from dead. Otherwise hearts go out from
        // the right: 2 points left of 3 dims the third.
        const bool lit = startingHp > MaxHearts ? hp > 0 : i < hp;
        heart->SetColor(lit ? HeartLit : HeartLost);
    }
    if (!count) return;
    const bool number = startingHp > MaxHearts;
    if (count->gameObject().activeSelf() != number) count->gameObject().SetActive(number);
    if (number) {
        // With the heart at -30 the number's centre is -30 + 90 = 60. Its box is 120 wide and so
        // starts at 0, just where the heart's box ends. Hit points below zero are shown as 0.
        count->rectTransform()->SetAnchoredPosition({left + HeartSize * 1.5f, 0.0f});
        count->SetText(std::to_string(std::max(0, hp)));
    }
}

// `play` may be null: the widgets are still built, but nothing is wired and LateUpdate returns at
// once. The pointer is kept and read each frame, so the links must outlive this component.
ScreenHud* ScreenHud::Build(GameObject* canvas, Corvane::Gameplay::MatchPlayLinks* play,
                            const std::string& localName) {
    GameObject* root = GameObject::Create("ScreenHud", canvas);
    // The root fills the canvas, which makes the corner anchors below the corners of the screen.
    root->AddComponent<RectTransform>()->Stretch();
    auto* hud = root->AddComponent<ScreenHud>();
    hud->play = play;
    hud->localName = localName;

    // Top left: the match clock. Top right: the opponent's plate. The opponent's figure
    // stands between them.
    GameObject* clock = Box("Clock", root, {0.0f, 1.0f}, {300.0f, 112.0f}, {175.0f, -78.0f});
    Picture(clock, "Sprites/UI/ClockPanel.svg");
    hud->clockText = Label(clock, "Time", {190.0f, 90.0f}, {45.0f, 0.0f}, 58.0f);
    hud->clockText->SetText("03:00");

    // Offsets give a box's centre, so a margin of 25 from the side edge is 25 plus half the width:
    // 175 for the 300 wide clock, 190 for the 330 wide plates, 195 for the 340 wide combo bar.
    // Changing a width means changing its offset too.
    GameObject* opponentPlate =
        Box("OpponentPlate", root, {1.0f, 1.0f}, {330.0f, 70.0f}, {-190.0f, -78.0f});
    Picture(opponentPlate, "Sprites/UI/NamePlate/Opponent.svg");
    hud->opponentNameText = Label(opponentPlate, "Name", {230.0f, 60.0f}, {35.0f, 0.0f}, 36.0f);
    hud->opponentHitPoints = HitPoints("OpponentHitPoints", root, {1.0f, 1.0f}, {-150.0f, -150.0f});

    // Bottom left: the local plate. Bottom right: the combo bar with its count above it.
    GameObject* localPlate =
        Box("LocalPlate", root, {0.0f, 0.0f}, {330.0f, 70.0f}, {190.0f, 70.0f});
    Picture(localPlate, "Sprites/UI/NamePlate/Local.svg");
    hud->localNameText = Label(localPlate, "Name", {230.0f, 60.0f}, {35.0f, 0.0f}, 36.0f);
    hud->localNameText->SetText(localName);
    hud->localHitPoints = HitPoints("LocalHitPoints", root, {0.0f, 0.0f}, {150.0f, 140.0f});

    GameObject* combo = Box("ComboBar", root, {1.0f, 0.0f}, {340.0f, 44.0f}, {-195.0f, 70.0f});
    GameObject* fill = Box("Fill", combo, {0.5f, 0.5f}, {340.0f, 44.0f}, {0.0f, 0.0f});
    hud->comboFill = Picture(fill, "Sprites/UI/ComboBar/Fill.svg");
    // The filled type lets one number from 0 to 1 set how much of the bar shows; it starts empty.
    hud->comboFill->SetType(Engine::ImageType::Filled);
    hud->comboFill->SetFillMethod(Engine::FillMethod::Horizontal);
    hud->comboFill->SetFillAmount(0.0f);
    Picture(Box("Frame", combo, {0.5f, 0.5f}, {340.0f, 44.0f}, {0.0f, 0.0f}),
            "Sprites/UI/ComboBar/Frame.svg");
    // What the bar measures, so that the number above it reads as the combo's kills.
    Label(combo, "Caption", {220.0f, 60.0f}, {-60.0f, 58.0f}, 40.0f, Engine::TextAlignment::Left)
        ->SetText("Combo");
    hud->comboText =
        Label(combo, "Count", {160.0f, 60.0f}, {90.0f, 58.0f}, 46.0f, Engine::TextAlignment::Right);
    hud->comboText->SetText("0");

    // Pop-ups (the combo's counts) over the lower board.
    GameObject* popUp = Box("PopUp", root, {0.5f, 0.0f}, {420.0f, 210.0f}, {0.0f, 520.0f});
    Picture(popUp, "Sprites/UI/ComboBar/PopUp.svg");
    // LateUpdate reaches the pop-up's box as this text's parent, so the text must stay its direct
    // child.
    hud->popUpText = Label(popUp, "Text", {400.0f, 120.0f}, {0.0f, 0.0f}, 72.0f);
    popUp->SetActive(false);

    // The start countdown in the middle of the board.
    // Between the portals and the local gate, clear of the lane symbols.
    GameObject* countdown = Box("Countdown", root, {0.5f, 0.5f}, {300.0f, 300.0f}, {0.0f, -380.0f});
    Picture(countdown, "Sprites/UI/Countdown/Backdrop.svg");
    hud->countdownText = Label(countdown, "Digits", {260.0f, 220.0f}, {0.0f, 0.0f}, 170.0f);
    countdown->SetActive(false);
    hud->countdown = countdown;

    // Wiring comes last because it hands out pointers to widgets made above. Each link is
    // optional; a missing one leaves its widget at the starting state.
    if (play) {
        if (play->matchClock) play->matchClock->inGameTimerTxt = hud->clockText;
        if (play->startTimer) {
            play->startTimer->timerDisplay = countdown;
            play->startTimer->timerText = hud->countdownText;
        }
        if (play->comboBar) {
            play->comboBar->fillBarImage = hud->comboFill;
            play->comboBar->comboText = hud->comboText;
        }
    }
    return hud;
}

void ScreenHud::LateUpdate() {
    if (!play) return;
    if (const auto* players = play->players) {
        // Until the set-up hands them out, both sides hold all of theirs.
        const int start = players->playerStartingHp;
        const bool setUp = players->IsSetUp();
        localHitPoints.Show(setUp ? players->GetLocalPlayerHp() : start, start);
        opponentHitPoints.Show(setUp ? players->GetOpponentPlayerHp() : start, start);
    }
    // Asked again each frame, so the default name gives way as soon as a real one is known.
    if (play->players && opponentNameText) {
        std::string name = play->players->GetOpponentName();
        opponentNameText->SetText(
            name.empty() ? Corvane::Gameplay::UI::MatchHud::DefaultOpponentName : name);
    }
    // An empty value leaves the starting "03:00" in place.
    if (play->matchClock && clockText && !play->matchClock->inGameTimerValue.empty())
        clockText->SetText(play->matchClock->inGameTimerValue);
    if (auto* ui = play->gameUi; ui && popUpText) {
        // Acting on the box hides and scales the backdrop together with the text.
        GameObject& box = popUpText->transform().parent()->gameObject();
        // A longer list than last time means news. Only the newest text is shown, so of two added
        // in one frame the first is skipped, and a running pop-up is replaced and its time
        // restarted.
        if (ui->popUpTexts.size() > _popUpsSeen) {
            const auto& last = ui->popUpTexts.back();
            std::string text = last.text;
            // A text that is a localisation key is translated; any other is shown as it stands.
            if (Engine::Localisation::Has(text)) text = Engine::Localisation::Get(text);
            popUpText->SetText(text);
            _popUpsSeen = ui->popUpTexts.size();
            _popUpLeft = PopUpSeconds;
            box.SetActive(true);
        }
        if (_popUpLeft > 0.0f) {
            _popUpLeft -= Engine::Time::deltaTime();
            // Shrinks from about 1.25 to normal size as time runs out: with 0.55 s of 1.1 s left
            // the scale is 1.125.
            float grow = 1.0f + 0.25f * (_popUpLeft / PopUpSeconds);
            box.transform().SetLocalScale(Engine::Vector3(grow, grow, 1.0f));
            if (_popUpLeft <= 0.0f) box.SetActive(false);
        }
    }
}

}  // namespace Mirefall
