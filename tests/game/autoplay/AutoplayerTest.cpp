// The autoplayer on the frame loop: it waits for a target and its reaction time, then sends
// one pointer event per frame for the whole stroke, and keeps still outside the match.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/autoplay/AutoplayPlanner.h"
#include "game/autoplay/Autoplayer.h"
#include "tests/game/autoplay/AutoplayRig.h"

namespace AutoplayTest {

// Runs one autoplayer between the fake board and the recording surface. Tests set skill and board
// first, then call Make, which hands the skill over at that moment, and then run frames. Finished
// strokes arrive through OnStroke, touches through the surface.
class AutoplayerRig : public ::testing::Test {
  protected:
    Autoplayer* Make(int32_t seed = 3) {
        player = Engine::GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
        player->skill = skill;
        player->seed = seed;
        player->board = &board;
        player->pointer = &surface;
        player->pointerId = 4;
        player->OnStroke = [this](const AutoplayStroke& s) { strokes.push_back(s); };
        return player;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame(1.0 / 60.0);
    }

    FakeBoard board;
    RecordingSurface surface;
    Engine::Runtime rt;  // after the fakes, so it ends (and the autoplayer with it) first
    // Full focus and no misreads, so the target and its symbol are certain; reactions take between
    // 0.4 and 0.6 seconds.
    AutoplayerSkill skill{0.5f, 0.4f, 0.6f, 1.0f, 0.3f, 1.0f, 0.0f};
    Autoplayer* player = nullptr;
    std::vector<AutoplayStroke> strokes;
};

TEST_F(AutoplayerRig, TouchesOnlyAfterATargetAndItsReactionTime) {
    Make();
    // Two seconds, well past the longest reaction time, so the silence comes from the empty board
    // and not from waiting.
    Frames(120);
    EXPECT_TRUE(surface.events.empty());
    double appeared = Engine::Time::timeAsDouble();
    board.ghosts[1] = {0.3f};
    Frames(60);
    ASSERT_FALSE(surface.events.empty());
    EXPECT_EQ(surface.events[0].kind, 'd');
    double waited = surface.events[0].time - appeared;
    EXPECT_GE(waited, 0.4 - 1e-6);
    // Two frames of slack, because the autoplayer can only notice the ghost and touch on frame
    // boundaries.
    EXPECT_LE(waited, 0.6 + 2.0 / 60.0);
}

TEST_F(AutoplayerRig, DrawsTheTargetsSymbolOneEventPerFrame) {
    board.ghosts[2] = {0.5f};
    Make();
    rt.RunWhile([&] { return strokes.empty(); }, 30.0, 1.0 / 60.0);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].targetLane, 2);
    EXPECT_EQ(strokes[0].symbol, "Star");
    // The frame count of a stroke includes the press and the lift.
    ASSERT_EQ(static_cast<int>(surface.events.size()), strokes[0].frames);
    EXPECT_EQ(surface.events.front().kind, 'd');
    EXPECT_EQ(surface.events.back().kind, 'u');
    EXPECT_EQ(surface.Count('d'), 1);
    EXPECT_EQ(surface.Count('u'), 1);
    for (size_t i = 1; i < surface.events.size(); ++i) {
        EXPECT_EQ(surface.events[i].frame, surface.events[i - 1].frame + 1) << i;
        EXPECT_EQ(surface.events[i].id, 4);
    }
    // The lift comes at the last drag's place, one frame after it.
    const auto& lastDrag = surface.events[surface.events.size() - 2];
    EXPECT_EQ(lastDrag.kind, 'm');
    EXPECT_EQ(surface.events.back().at.x, lastDrag.at.x);
}

TEST_F(AutoplayerRig, AFasterHandTakesFewerFrames) {
    board.ghosts[0] = {0.5f};
    std::vector<int> frames;
    for (float speed : {0.5f, 1.0f, 2.0f}) {
        skill.drawingSpeed = speed;
        strokes.clear();
        // The same seed for each speed, so the runs differ in the speed of the hand alone.
        Make(11);
        rt.RunWhile([&] { return strokes.empty(); }, 30.0, 1.0 / 60.0);
        ASSERT_EQ(strokes.size(), 1u);
        frames.push_back(strokes[0].frames);
        // Stopped before the next one is made; otherwise two autoplayers would write to the same
        // surface and stroke list.
        player->gameObject().SetActive(false);
    }
    // If speed 1 takes 40 frames, speed 0.5 must take 77 to 83 and speed 2 must take 17 to 23; the
    // slack covers rounding to whole frames.
    EXPECT_NEAR(frames[0], 2 * frames[1], 3);
    EXPECT_NEAR(frames[2], frames[1] / 2, 3);
}

TEST_F(AutoplayerRig, TheSameSeedPlaysTheSameStrokes) {
    board.ghosts[0] = {0.5f};
    board.ghosts[3] = {0.6f};
    // Half focus and some misreads leave real choices to chance, so equal runs show that the seed
    // settles them.
    skill.focus = 0.5f;
    skill.misreadChance = 0.3f;
    std::vector<std::vector<PointerEvent>> runs;
    for (int run = 0; run < 2; ++run) {
        surface.events.clear();
        Make(77);
        Frames(600);
        player->gameObject().SetActive(false);
        // Copied after the autoplayer is stopped, because stopping in mid-stroke adds a lift that
        // belongs to the run.
        runs.push_back(surface.events);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    // Keeps two empty or nearly empty runs from passing as equal.
    ASSERT_GT(runs[0].size(), 20u);
    for (size_t i = 0; i < runs[0].size(); ++i) {
        // Frame and time are left out: the second run starts later on the same clock.
        EXPECT_EQ(runs[0][i].kind, runs[1][i].kind);
        EXPECT_EQ(runs[0][i].at.x, runs[1][i].at.x);
        EXPECT_EQ(runs[0][i].at.y, runs[1][i].at.y);
    }
}

TEST_F(AutoplayerRig, KeepsStillOutsideTheMatchAndLiftsWhenStopped) {
    board.ongoing = false;
    board.ghosts[1] = {0.5f};
    Make();
    Frames(240);
    EXPECT_TRUE(surface.events.empty());
    board.ongoing = true;
    rt.RunWhile([&] { return surface.events.empty(); }, 5.0, 1.0 / 60.0);
    // Far enough into the stroke to be drawing, but not yet at its end.
    Frames(3);
    ASSERT_TRUE(player->IsDrawing());
    player->gameObject().SetActive(false);
    // No frame runs in between, so the lift is sent by the deactivation itself and no finger is
    // left down.
    EXPECT_EQ(surface.events.back().kind, 'u');
    EXPECT_EQ(surface.Count('u'), 1);
    EXPECT_FALSE(player->IsDrawing());
}

}  // namespace AutoplayTest
