// The autoplayer's choices: target lane, the symbol it draws, and the finger's path.

#include <gtest/gtest.h>

#include <set>

#include "game/autoplay/AutoplayPlanner.h"
#include "game/recognition/synth/StrokeSynth.h"
#include "tests/game/autoplay/AutoplayRig.h"

namespace AutoplayTest {

TEST(AutoplayPlanner, AFocusedPlayerGoesForTheGhostNearestTheBarrier) {
    FakeBoard board;
    board.ghosts[0] = {0.2f};
    // Listed with the rear ghost first on purpose. Lane 2 counts by its leader, 0.8, which beats
    // 0.2 on lane 0, though its first entry, 0.1, would lose.
    board.ghosts[2] = {0.1f, 0.8f};
    AutoplayerSkill skill;
    skill.focus = 1.0f;
    Engine::SeededRandom random(5);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(AutoplayPlanner::PickTarget(board, skill, random), 2);
}

TEST(AutoplayPlanner, AnUnfocusedPlayerPicksAnyLaneWithAGhostAndNoneWithout) {
    FakeBoard board;
    AutoplayerSkill skill;
    skill.focus = 0.0f;
    Engine::SeededRandom random(6);
    // With no ghost on any lane the answer is -1, which callers must not use as a lane index.
    EXPECT_EQ(AutoplayPlanner::PickTarget(board, skill, random), -1);
    // Progress is far apart, 0.9 against 0.1, yet both lanes must turn up: at focus 0 the lead
    // does not decide. The fixed seed makes the 60 picks repeatable.
    board.ghosts[1] = {0.9f};
    board.ghosts[3] = {0.1f};
    std::set<int> picked;
    for (int i = 0; i < 60; ++i)
        picked.insert(AutoplayPlanner::PickTarget(board, skill, random));
    EXPECT_EQ(picked, (std::set<int>{1, 3}));
}

TEST(AutoplayPlanner, AMisreadDrawsAnotherLanesSymbol) {
    FakeBoard board;
    AutoplayerSkill skill;
    Engine::SeededRandom random(7);
    skill.misreadChance = 0.0f;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(AutoplayPlanner::SymbolToDraw(board, 2, skill, random), "Star");
    skill.misreadChance = 1.0f;
    std::set<std::string> drawn;
    for (int i = 0; i < 60; ++i) {
        bool misread = false;
        drawn.insert(AutoplayPlanner::SymbolToDraw(board, 2, skill, random, &misread));
        EXPECT_TRUE(misread);
    }
    // Lane 2's own Star is missing, so a misread never lands on the right symbol by chance.
    EXPECT_EQ(drawn, (std::set<std::string>{"Circle", "Triangle", "Check"}));
}

TEST(AutoplayPlanner, TheStrokeIsTheGeneratorsWithYUpAtTheDrawingSpeed) {
    AutoplayerSkill skill;
    skill.sloppiness = 0.4f;
    skill.drawingSpeed = 1.0f;
    auto generated = PatternRecognition::StrokeSynth::Generate("Triangle", 42, 0.4f);
    // Same symbol, seed and sloppiness as the direct call above, so the points can be compared one
    // by one.
    StrokePlan plan = AutoplayPlanner::PlanStroke("Triangle", 42, skill, 1920.0f);
    ASSERT_EQ(plan.points.size(), generated.size());
    ASSERT_GT(plan.points.size(), 3u);
    EXPECT_FLOAT_EQ(plan.points[3].x, generated[3].x);
    EXPECT_FLOAT_EQ(plan.points[3].y, 1920.0f - generated[3].y);
    // The first point costs no time: n points span n - 1 steps of 1/60 second, so 61 points would
    // last one second.
    EXPECT_NEAR(plan.Duration(), static_cast<float>(generated.size() - 1) / 60.0f, 1e-4f);

    skill.drawingSpeed = 2.0f;
    StrokePlan fast = AutoplayPlanner::PlanStroke("Triangle", 42, skill, 1920.0f);
    EXPECT_NEAR(fast.Duration(), plan.Duration() / 2.0f, 1e-4f);
    // At double speed a step takes half as long, so 1.5 of the slower steps are 3 of the faster
    // ones, which lands on point 3.
    EXPECT_NEAR(fast.At(plan.secondsPerPoint * 1.5f).x, plan.points[3].x, 0.05f);
    // A time past the end holds the last point.
    EXPECT_EQ(fast.At(100.0f).x, plan.points.back().x);
    EXPECT_TRUE(AutoplayPlanner::PlanStroke("NoSuchSymbol", 1, skill, 1920.0f).points.empty());
}

}  // namespace AutoplayTest
