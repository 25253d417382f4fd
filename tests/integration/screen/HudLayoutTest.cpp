// The heads-up layer over a running match: both sides' hit points show as hearts that go out
// as they are lost, the combo bar says what it counts, and the opponent's name stays in its
// corner plate instead of covering the opponent figure at the top in the middle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screen/RunMatchOnScreen.h"
#include "app/screen/ScreenHud.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/presentation/MatchHud.h"

namespace {

// Plays bot matches through RunMatchOnScreen and inspects the live screen objects from the
// afterFrame callback, without looking at pixels. The callbacks write into variables captured by
// reference, and the expectations on them run once the match run has returned. The first test
// looks once, late in the match, while the second overwrites its values on every frame that has a
// hud and so judges the last one.
const char* const Heart = "\u2665";

// The counts start at -1, which no real count can equal, and checked tells whether the callback
// ever got as far as measuring.
struct Seen {
    bool checked = false;
    int litLocal = -1, litOpponent = -1;
    int localHp = -1, opponentHp = -1;
    std::vector<std::string> namesOverTheMiddle;
    int namesInTheCorner = 0;
    bool comboCaption = false;
};

// A heart counts as lit only if it is visible, shows the heart glyph and is strongly red, so a
// heart that is still in place but darkened counts as lost.
int Lit(const Mirefall::ScreenHud::HitPointsRow& row) {
    int lit = 0;
    for (Engine::Text* heart : row.hearts)
        if (heart->gameObject().activeInHierarchy() && heart->text() == Heart &&
            heart->color().r > 0.9f)
            ++lit;
    return lit;
}

TEST(HudLayoutTest, HitPointsShowAsHeartsAndTheOpponentsNameStaysInItsCorner) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    Mirefall::MatchOptions match;
    match.seed = 7;
    match.skill = 0.6f;  // by 80 s the bot is down to one hit point
    Engine::RenderLoopOptions loop;
    loop.mode = Engine::RenderMode::Offscreen;
    loop.screenshotPath = (testing::TempDir() + "hud-layout.png");
    loop.screenshotAt = 80.0;
    Mirefall::ScreenRunOptions run;
    run.screen.sounds = false;
    run.drawnSecondsBeforeScreenshot = 0.2;
    Seen seen;
    bool named = false;
    run.afterFrame = [&](Mirefall::MatchScene& m, Mirefall::MatchScreen& screen) {
        // The callback also runs on frames where the players or the hud may not exist yet; those
        // are passed over.
        if (!m.players || !m.players->IsSetUp() || !screen.hud || !screen.matchHud) return;
        // As a room match names its opponent at the set-up.
        if (!named) {
            m.players->SetOpponentName("Vexillary");
            screen.matchHud->SetupPlayerNames();
            named = true;
            return;
        }
        // Measures once, in the last second before the screenshot at 80 s.
        if (Engine::Time::timeAsDouble() < 79.0 || seen.checked) return;
        seen.checked = true;
        seen.localHp = m.players->GetLocalPlayerHp();
        seen.opponentHp = m.players->GetOpponentPlayerHp();
        seen.litLocal = Lit(screen.hud->localHitPoints);
        seen.litOpponent = Lit(screen.hud->opponentHitPoints);
        const Engine::GameObject& canvas = screen.hud->gameObject();
        const Engine::Rect whole = canvas.GetComponent<Engine::RectTransform>()->GetCanvasRect();
        // The search starts at the parent of the hud's object, so that texts beside the hud are
        // found as well as those inside it.
        for (Engine::Text* text :
             canvas.transform().parent()->gameObject().GetComponentsInChildren<Engine::Text>()) {
            if (text->text() == "Combo") seen.comboCaption = true;
            if (text->text() != "Vexillary") continue;
            const Engine::Rect at = text->rectTransform()->GetCanvasRect();
            // On a canvas 1000 wide starting at 0, a name at x = 650 is in the corner and one at x
            // = 550 is over the middle.
            if (at.x > whole.x + 0.6f * whole.width)
                ++seen.namesInTheCorner;
            else
                seen.namesOverTheMiddle.push_back(text->gameObject().name());
        }
    };

    Mirefall::ScreenRunReport report = Mirefall::RunMatchOnScreen(match, loop, run);

    ASSERT_EQ(report.result, 0);
    ASSERT_TRUE(seen.checked);
    // With no hit points lost, the comparisons below would say nothing about hearts going out.
    EXPECT_LT(seen.localHp + seen.opponentHp, 6) << "the fixture loses hit points before the check";
    EXPECT_EQ(seen.litLocal, seen.localHp);
    EXPECT_EQ(seen.litOpponent, seen.opponentHp);
    EXPECT_EQ(seen.namesInTheCorner, 1);
    // The message part is evaluated only when the expectation fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(seen.namesOverTheMiddle.empty()) << seen.namesOverTheMiddle.front();
    EXPECT_TRUE(seen.comboCaption);
}

TEST(HudLayoutTest, ManyHitPointsShowAsOneHeartAndTheNumber) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    Mirefall::MatchOptions match;
    match.seed = 3;
    match.startingHp = 30;
    Engine::RenderLoopOptions loop;
    loop.mode = Engine::RenderMode::Headless;
    loop.maxSeconds = 5.0;
    Mirefall::ScreenRunOptions run;
    run.screen.sounds = false;
    std::string count;
    int hearts = -1;
    run.afterFrame = [&](Mirefall::MatchScene&, Mirefall::MatchScreen& screen) {
        if (!screen.hud) return;
        const auto& row = screen.hud->localHitPoints;
        // A hidden number reads as empty, so the text "30" passes only if it is on view.
        count = row.count->gameObject().activeInHierarchy() ? row.count->text() : "";
        hearts = 0;
        for (Engine::Text* heart : row.hearts)
            hearts += heart->gameObject().activeInHierarchy();
    };
    ASSERT_EQ(Mirefall::RunMatchOnScreen(match, loop, run).result, 0);
    EXPECT_EQ(hearts, 1);
    EXPECT_EQ(count, "30");
}

}  // namespace
