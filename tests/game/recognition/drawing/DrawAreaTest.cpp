/*
 * Drives the drawing surface from finger down to judged answer. The fixture builds a template
 * store, a recogniser, a lane board and a draw area in one runtime; the tests then feed pointer
 * events and run frames in between, during which the finger's position is sampled. On lifting, a
 * stroke with enough samples goes to the recogniser, limited to the patterns the lanes show, and
 * the answer appears in the last result and in the colour of the trail. Strokes that are too short
 * are counted as dropped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/match/board/GameSceneBuilder.h"
#include "game/match/board/LaneManager.h"
#include "game/recognition/C_DataManager.h"
#include "game/recognition/S_PatternRecognizer.h"
#include "game/recognition/drawing/S_DrawArea.h"

namespace {

using namespace PatternRecognition;
using Engine::Vector2;

// Shapes in screen pixels (y up), 200 pixels across.
std::map<std::string, std::vector<Vector2>> Shapes() {
    std::map<std::string, std::vector<Vector2>> shapes;
    // Inserting into a std::map does not move its existing elements, so these references stay
    // valid while the later shapes are added.
    auto& line = shapes["Line"];
    auto& vert = shapes["Vert"];
    auto& caret = shapes["Caret"];
    auto& circle = shapes["Circle"];
    auto& zig = shapes["Zig"];
    for (int i = 0; i <= 20; ++i) {
        float t = static_cast<float>(i) / 20.0f;
        line.emplace_back(200.0f * t, 0.0f);
        vert.emplace_back(0.0f, 200.0f * t);
        // Rises to 200 at the middle and falls back: t = 0.25 gives 100, t = 0.5 gives 200 and t =
        // 0.75 gives 100 again.
        caret.emplace_back(200.0f * t, t < 0.5f ? 400.0f * t : 400.0f * (1.0f - t));
        circle.emplace_back(100.0f * std::cos(6.2831853f * t), 100.0f * std::sin(6.2831853f * t));
        // Two points low, two points high: the heights run 0, 0, 60, 60, 0, 0 and so on.
        zig.emplace_back(200.0f * t, (i % 4 < 2) ? 0.0f : 60.0f);
    }
    return shapes;
}

// Holds the runtime and plain pointers to the components made in it. The runtime is a member, so
// it exists before SetUp creates the first object, and the fixture itself deletes none of the
// components.
class DrawAreaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes whatever is drawn from EngineRandom the same on each run.
        Engine::EngineRandom::InitState(5);
        std::vector<PatternsInfo> infos;
        std::vector<PointCloudGestureTemplate> templates;
        for (const auto& [name, points] : Shapes()) {
            infos.push_back({name, "", 0.0f, 1.0f});
            // A template is named by its category plus a number, such as Circle1, while answers
            // and lanes use the bare category Circle.
            templates.emplace_back(name + "1");
            templates.back().BeginPoints();
            for (Vector2 p : points)
                templates.back().AddPoint(0, p);
            templates.back().EndPoints();
        }
        rt.BeginBatch();
        auto* recognition = Engine::GameObject::Create("Recognition");
        store = recognition->AddComponent<C_DataManager>();
        store->SetData(infos, templates);
        recognizer = recognition->AddComponent<S_PatternRecognizer>();
        recognizer->SetDataManager(store);

        Corvane::Gameplay::GameSceneOptions options;
        // The lanes choose from the same infos as the store, so a pattern shown on a lane has a
        // template to match and an entry in Shapes() to draw.
        Corvane::Gameplay::LanePatternCatalogue catalogue{infos, false};
        // Captured by value, because a reference to this local would dangle once SetUp has
        // returned.
        options.patternCatalogue = [catalogue] { return catalogue; };
        options.startLocally = false;
        options.ghostsPerPool = 1;
        Corvane::Gameplay::BoardData data;
        auto* root = Corvane::Gameplay::GameSceneBuilder::Build(options, data);
        lanes = root->GetComponent<Corvane::Gameplay::LaneManager>();
        area = Engine::GameObject::Create("DrawArea", root)->AddComponent<S_DrawArea>();
        // Both links are set before the batch ends and the first frame runs, so the area has them
        // from its first update on.
        area->laneManager = lanes;
        area->recognizer = recognizer;
        rt.EndBatch();
        Frame();
    }

    void Frame() { rt.RunFrame(1.0 / 60.0); }

    // Down at the first point, one point a frame after that, up after the last frame.
    void Draw(const std::vector<Vector2>& stroke, Vector2 offset = {300, 600}, int pointer = 0) {
        // The stroke must not be empty, since its first and last points are read unconditionally.
        area->OnPointerDown(pointer, stroke.front() + offset);
        Frame();
        for (size_t i = 1; i < stroke.size(); ++i) {
            area->OnDrag(pointer, stroke[i] + offset);
            Frame();
        }
        // No frame follows the lift, so a test sees the counters, the result and the trail as the
        // lift itself left them.
        area->OnPointerUp(pointer, stroke.back() + offset);
    }

    Engine::Runtime rt;
    C_DataManager* store = nullptr;
    S_PatternRecognizer* recognizer = nullptr;
    Corvane::Gameplay::LaneManager* lanes = nullptr;
    S_DrawArea* area = nullptr;
};

TEST_F(DrawAreaTest, AStrokeNeedsThreeSamplesAndAStillFingerAddsNone) {
    area->OnPointerDown(0, {100, 100});
    Frame();
    EXPECT_EQ(area->points.size(), 1u);
    EXPECT_EQ(area->points[0], Vector2(100, -100));  // y pointing down for the recogniser
    Frame();
    area->OnDrag(0, {100.2f, 100});  // within 0.25 pixel: no sample
    Frame();
    EXPECT_EQ(area->points.size(), 1u);
    // Half a pixel from the last sample at x = 100 is beyond the limit, so this one counts. The
    // rejected position at 100.2 did not become the new reference point.
    area->OnDrag(0, {100.5f, 100});
    Frame();
    EXPECT_EQ(area->points.size(), 2u);
    // Two samples are one short of a stroke: it is dropped without being submitted, its trail
    // takes the failure colour and the points are cleared for the next one.
    area->OnPointerUp(0, {100.5f, 100});
    EXPECT_EQ(area->StrokesSubmitted(), 0);
    EXPECT_EQ(area->StrokesDropped(), 1);
    ASSERT_NE(area->verifyingLine, nullptr);
    EXPECT_EQ(area->verifyingLine->renderer.startColor, S_LineRenderer::failedColor);
    EXPECT_TRUE(area->points.empty());

    area->OnPointerDown(0, {100, 100});
    // The first drag stays on the touch point and gives the first sample; 101 and 102 give the
    // second and third, just enough for a submission.
    for (float x : {100.0f, 101.0f, 102.0f}) {
        area->OnDrag(0, {x, 100});
        Frame();
    }
    EXPECT_EQ(area->points.size(), 3u);
    EXPECT_EQ(area->worldPoints.size(), 3u);
    EXPECT_EQ(area->currentLine->renderer.points.size(), 4u);  // the touch point, then samples
    area->OnPointerUp(0, {102, 100});
    EXPECT_EQ(area->StrokesSubmitted(), 1);
}

TEST_F(DrawAreaTest, ASecondFingerNeitherStartsNorEndsAStroke) {
    area->OnPointerDown(0, {100, 100});
    Frame();
    area->OnPointerDown(1, {500, 500});
    area->OnDrag(1, {600, 600});
    Frame();
    // While finger 0 is followed, events with another pointer id change neither the position nor
    // the state of the stroke.
    EXPECT_EQ(area->pointerPosition, Vector2(100, 100));
    area->OnPointerUp(1, {600, 600});
    EXPECT_TRUE(area->isDrawing);
    EXPECT_EQ(area->activePointerId, 0);
    // The stroke ends here with a single sample and counts as dropped. The repeated lift below
    // must not count it again, so the total stays at 1.
    area->OnPointerUp(0, {100, 100});
    EXPECT_FALSE(area->isDrawing);
    // An up with no finger followed does nothing.
    area->OnPointerUp(0, {100, 100});
    EXPECT_EQ(area->StrokesDropped(), 1);
}

TEST_F(DrawAreaTest, AMatchedStrokeIsJudgedAgainstTheLanesAndFadesGreen) {
    // The board picks the patterns, so the test asks lane 2 what it shows and draws that, instead
    // of assuming a name.
    const std::string shown = lanes->GetPatternStringFromLane(2);
    Draw(Shapes()[shown]);
    EXPECT_EQ(area->StrokesSubmitted(), 1);
    EXPECT_EQ(area->LastResult().matchedSample, shown);
    ASSERT_NE(area->verifyingLine, nullptr);
    EXPECT_EQ(area->verifyingLine->renderer.startColor, S_LineRenderer::successColor);
    EXPECT_GT(area->verifyingLine->ShownSparks(), 0);
}

TEST_F(DrawAreaTest, APatternNoLaneShowsIsNeverTheAnswer) {
    // The store has a template for each of the five shapes, so an undrawn lane pattern would be
    // recognisable. It is the list of patterns on the map that keeps it out of the answer.
    std::vector<std::string> onBoard = lanes->GetListOfPatternsOnMap();
    std::string unshown;
    for (const auto& [name, points] : Shapes())
        if (std::find(onBoard.begin(), onBoard.end(), name) == onBoard.end()) unshown = name;
    ASSERT_FALSE(unshown.empty());
    Draw(Shapes()[unshown]);
    EXPECT_EQ(area->StrokesSubmitted(), 1);
    // Compares with the unshown name only, as the stroke may be rejected or taken for a pattern
    // that is on the board.
    EXPECT_NE(area->LastResult().matchedSample, unshown);
}

TEST_F(DrawAreaTest, TrailsAreReusedFromThePoolAfterTheirFade) {
    // Two samples are too few for a submission, yet the stroke still takes a trail and fades it,
    // which is what this test needs.
    std::vector<Vector2> tap{{0, 0}, {1, 0}};
    Draw(tap);
    Draw(tap, {50, 50});  // the first still fades: a second trail
    EXPECT_EQ(area->AllTrails().size(), 2u);
    // 120 frames at 1/60 s are two seconds, long enough for both trails to finish fading and
    // return to the pool.
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_EQ(area->linePool.size(), 2u);
    // A pooled trail is taken instead of a new one being made, so the total stays at two.
    Draw(tap);
    EXPECT_EQ(area->AllTrails().size(), 2u);
}

TEST_F(DrawAreaTest, CapturedWorldPointsFollowTheCamera) {
    // Half the view height is 10 units, so 1920 pixels cover 20 units, or 96 pixels each. The
    // offset (540, 960) is the middle of the screen and maps to the world origin; 192 pixels to
    // the right of it is x = 2.
    Engine::Camera camera(10.0f, {1080, 1920});
    camera.position = {0, 0, -10};
    area->mainCamera = &camera;
    std::vector<Vector2> captured;
    area->OnWorldPointCaptured = [&](const std::vector<Vector2>& world) { captured = world; };
    Draw({{0, 0}, {96, 0}, {192, 0}}, {540, 960});
    ASSERT_EQ(captured.size(), 3u);
    EXPECT_NEAR(captured[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(captured[0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(captured[2].x, 2.0f, 1e-3f);  // 96 pixels per unit
    // World points lie in the plane z = 0, although the camera stands at z = -10.
    EXPECT_EQ(area->pointerWorldPosition.z, 0.0f);
}

}  // namespace

namespace {

// A finger lifted after the recogniser's object is gone (a scene torn down mid-stroke) ends
// the stroke without asking anyone to judge it.
TEST_F(DrawAreaTest, LiftingAfterTheRecogniserIsGoneJudgesNothing) {
    const auto stroke = Shapes()["Circle"];
    // Draws by hand instead of through Draw(), because the recogniser has to disappear between the
    // last sample and the lift.
    area->OnPointerDown(0, stroke.front() + Vector2(300, 600));
    Frame();
    for (size_t i = 1; i < stroke.size(); ++i) {
        area->OnDrag(0, stroke[i] + Vector2(300, 600));
        Frame();
    }
    Engine::Destroy(&recognizer->gameObject());
    Frame();
    // Capture starts after the drawing and the destruction, so the check below concerns what the
    // lift logs.
    Engine::LogCapture log;
    area->OnPointerUp(0, stroke.back() + Vector2(300, 600));
    // The stroke has far more than three samples, so it is the absent recogniser and not its
    // length that keeps it from being submitted.
    EXPECT_EQ(area->StrokesSubmitted(), 0);
    // A scene going away is no fault: a match's last output stays clean.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
}

}  // namespace

namespace {

// The recogniser service found only when the finger lifts still judges the whole stroke.
TEST_F(DrawAreaTest, ARecogniserFoundAtLiftJudgesTheWholeStroke) {
    // Clears the area's own link only. The recogniser stays in the scene, so the area can find it
    // again, and the samples taken without the link must not be lost.
    area->recognizer.reset();
    const std::string shown = lanes->GetPatternStringFromLane(1);
    Draw(Shapes()[shown]);
    EXPECT_EQ(area->StrokesSubmitted(), 1);
    EXPECT_EQ(area->LastResult().matchedSample, shown);
}

}  // namespace

namespace {

// The area's answer is the one to its own stroke: a stroke someone else hands the same
// recogniser (the lab, a second surface) never reaches this area's shooting or trail.
TEST_F(DrawAreaTest, OnlyItsOwnStrokeIsAnsweredToTheArea) {
    const std::string shown = lanes->GetPatternStringFromLane(2);
    Draw(Shapes()[shown]);
    ASSERT_EQ(area->LastResult().matchedSample, shown);
    // Remembered so that the test can tell whether the foreign answer replaced or released the
    // trail.
    S_LineRenderer* trail = area->verifyingLine;

    const auto shapes = Shapes();
    std::vector<Point> other;
    // The recogniser expects y pointing down, so y is negated here just as the area does for its
    // own samples.
    for (Vector2 p : shapes.at("Zig"))
        other.push_back(Point{p.x, -p.y});
    // Goes straight to the shared recogniser. The area must leave its result, trail and count as
    // they were.
    recognizer->IdentifyAllSample(other);
    EXPECT_EQ(area->LastResult().matchedSample, shown);
    EXPECT_EQ(area->verifyingLine, trail);
    EXPECT_EQ(area->StrokesSubmitted(), 1);
}

}  // namespace
