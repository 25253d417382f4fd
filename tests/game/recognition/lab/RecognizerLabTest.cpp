/*
 * Drives the recognizer lab scene with scripted or direct pointer events, without a window, and
 * checks what the lab answers, shows and writes. A typical test calls Build, queues pointer steps
 * through Play, and reads the lab's state once the loop has quit. The runtime and the lab outlive
 * each Play, so counters, toggles and the last answer carry over to the next Play of the same
 * test. Strokes are generated and then centred on the drawing surface. The batch tests replace the
 * store's batch samples before they press the button, and reports go to a folder made for that one
 * test.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderLoop.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/recognition/C_DataManager.h"
#include "game/recognition/PatternsUtils.h"
#include "game/recognition/S_PatternRecognizer.h"
#include "game/recognition/lab/RecognizerLabScene.h"
#include "game/recognition/lab/S_RecognizerLab.h"
#include "game/recognition/lab/S_RecordDrawArea.h"
#include "game/recognition/lab/ScriptedPointer.h"
#include "game/recognition/synth/StrokeSynth.h"

namespace {

using namespace PatternRecognition;
using Engine::Vector2;
namespace fs = std::filesystem;

// A generated stroke moved to the middle of the drawing surface, as pointer positions.
std::vector<Vector2> StrokeOnSurface(const std::string& name, int seed, float sloppiness = 0.3f) {
    std::vector<Vector2> drawn = StrokeSynth::Generate(name, seed, sloppiness);
    // The bounds start inside out, so the first point replaces all four whatever its sign. An
    // empty stroke leaves them unused, since the second loop has no points either.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Vector2 p : drawn) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    using S = RecognizerLabScene;
    // Subtracting the middle of the stroke's bounds puts its box on this centre without scaling:
    // with x from 20 to 120 the middle is 70, so the point at 120 lands 50 to the right of the
    // centre.
    const Vector2 centre{S::SurfaceLeft + S::SurfaceWidth * 0.5f,
                         S::SurfaceBottom + S::SurfaceHeight * 0.5f};
    std::vector<Vector2> path;
    // The generator's y points down; the pointer's points up.
    for (Vector2 p : drawn)
        path.emplace_back(centre.x + p.x - (minX + maxX) * 0.5f,
                          centre.y - (p.y - (minY + maxY) * 0.5f));
    return path;
}

// Gives the fewest digits that read back as the same float, so -1.0f becomes "-1" and not
// "-1.000000". The lab's text is compared whole, so the digits must match exactly. to_chars writes
// no terminator, which is why the string is built up to the returned end.
std::string Shortest(float value) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// A file that can't be opened counts as 0 lines, so a missing report shows up as a wrong count in
// the caller's check.
int CountLines(const fs::path& path, const std::function<bool(const std::string&)>& keep) {
    std::ifstream in(path);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (keep(line)) ++count;
    return count;
}

class RecognizerLabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Screen::Reset();
        Engine::EngineRandom::InitState(11);
        // The test's name is part of the path, so two tests of this fixture in one run don't share
        // a folder.
        reports =
            fs::temp_directory_path() /
            ("mirefall-lab-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of a run that stopped before TearDown would upset the check that the folder is
        // empty. Removing a path that doesn't exist is no error.
        fs::remove_all(reports);
        fs::create_directories(reports);
    }
    void TearDown() override { fs::remove_all(reports); }

    S_RecognizerLab* Build() {
        RecognizerLabOptions options;
        options.reportFolder = reports;
        lab = RecognizerLabScene::Build(options);
        rt.RunFrame();
        return lab;
    }

    // Runs the real frame loop (headless renderer) while the script plays its pointer events.
    void Play(const std::function<void(ScriptedPointer&)>& script) {
        Engine::RenderLoopOptions options;
        options.mode = Engine::RenderMode::Headless;
        options.maxSeconds = 60.0;
        // The callback only queues steps; the loop then plays them frame by frame and leaves
        // through the Quit queued last. Play returns after that, so scripts may capture the test's
        // locals by reference and the test may read them afterwards.
        int rc = Engine::RunFrameLoop(rt, options, [&](Engine::RenderLoop& loop) {
            auto* object = Engine::GameObject::Create("Script");
            // Keeps the script's object alive if a scene is loaded while its steps are still being
            // played.
            Engine::DontDestroyOnLoad(object);
            auto* pointer = object->AddComponent<ScriptedPointer>();
            pointer->input = &loop.pointers();
            script(*pointer);
            pointer->Wait(2).Then([&loop] { loop.Quit(); });
        });
        // A failed ASSERT returns from Play alone; the calling test goes on to its own checks.
        ASSERT_EQ(rc, 0);
    }

    Vector2 PlateCentre(const std::string& pattern) const {
        for (const auto& toggle : lab->patternToggles) {
            if (toggle.name != pattern) continue;
            return toggle.plate->rectTransform()->GetCanvasRect().center();
        }
        // ASSERT macros need a function returning void, so the failure is recorded here and a
        // default position returned.
        ADD_FAILURE() << "no plate for " << pattern;
        return {};
    }

    Engine::Runtime rt;
    S_RecognizerLab* lab = nullptr;
    fs::path reports;
};

TEST_F(RecognizerLabTest, IsReachedByItsSceneName) {
    RecognizerLabScene::Register();
    Engine::SceneManager::LoadScene(RecognizerLabScene::SceneName);
    rt.RunFrame();
    rt.RunFrame();
    EXPECT_EQ(rt.activeScene().name(), "RecognizerLab");
    auto* found = rt.FindObjectOfType<S_RecognizerLab>();
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->drawArea, nullptr);
    EXPECT_EQ(found->patternToggles.size(), C_DataManager::Instance()->GetAllPatternsInfo().size());
    // Every pattern starts switched on, which is why a single tap on a plate later takes exactly
    // one name away.
    EXPECT_EQ(found->CurrentPatternNames().size(), found->patternToggles.size());
}

struct StrokeCase {
    const char* drawn;
    int seed;
    const char* answer;
};

TEST_F(RecognizerLabTest, ADrawnStrokeShowsTheAnswerAndItsDistance) {
    Build();
    const StrokeCase cases[] = {
        {"Circle", 7, "Circle"}, {"Triangle", 8, "Triangle"}, {"Scribble", 9, ""}};
    // The lab is built once for all three cases, so its answer count must read 1, 2 and 3 in turn:
    // one answer for each finished stroke.
    int answers = 0;
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.drawn);
        const auto path = StrokeOnSurface(c.drawn, c.seed);
        Play([&](ScriptedPointer& p) { p.Stroke(path); });
        EXPECT_EQ(lab->AnswersSeen(), ++answers);
        const MyResult& answer = lab->LastAnswer();
        EXPECT_EQ(answer.matchedSample, c.answer);
        if (answer.IsMatch()) {
            EXPECT_GT(answer.score, 0.0f);
            EXPECT_LT(answer.score, 10.0f);
        } else {
            // Without a match the score is exactly -1, and the text check below expects it in
            // brackets like a real distance.
            EXPECT_EQ(answer.score, -1.0f);
        }
        EXPECT_EQ(S_PatternRecognizer::Instance()->result, answer);
        EXPECT_EQ(lab->drawArea->matchedSampleText->text(),
                  std::string(c.answer) + " (" + Shortest(answer.score) + ")");
        // The surface judges nothing: every trail fades red.
        ASSERT_NE(lab->drawArea->verifyingLine, nullptr);
        EXPECT_EQ(lab->drawArea->verifyingLine->renderer.startColor.g, 0.0f);
    }
    EXPECT_EQ(lab->drawArea->StrokesSubmitted(), 3);
}

TEST_F(RecognizerLabTest, ATapIsNotJudged) {
    Build();
    // The pointer travels 1 unit in all, in steps of 0.1 and 0.9. Such a stroke is counted as
    // dropped, and the opening prompt stays because no answer replaces it.
    Play([&](ScriptedPointer& p) { p.Stroke({{500, 800}, {500.1f, 800}, {501, 800}}); });
    EXPECT_EQ(lab->AnswersSeen(), 0);
    EXPECT_EQ(lab->drawArea->StrokesDropped(), 1);
    EXPECT_EQ(lab->drawArea->matchedSampleText->text(), "Draw a pattern");
}

TEST_F(RecognizerLabTest, ASecondFingerNeitherStartsNorEndsAStrokeButFadesTheTrail) {
    Build();
    S_RecordDrawArea* area = lab->drawArea;
    // The handlers are called directly, not through Play, so that the test can choose the pointer
    // ids and look at the area between two events.
    area->OnPointerDown(0, {300, 800});
    rt.RunFrame();
    S_LineRenderer* first = area->currentLine;
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsFading());
    area->OnPointerDown(1, {700, 800});
    EXPECT_EQ(area->activePointerId, 0);
    // The line must be the same object: the second finger changes its fading but doesn't replace
    // it, and pointer 0 still owns the stroke.
    EXPECT_EQ(area->currentLine, first);
    EXPECT_TRUE(first->IsFading());
    area->OnPointerUp(1, {700, 800});
    EXPECT_TRUE(area->isDrawing);
    // The first finger moves 30 units over three frames after the second has lifted, which shows
    // that the stroke goes on and is still submitted once.
    for (float x : {310.0f, 320.0f, 330.0f}) {
        area->OnDrag(0, {x, 800});
        rt.RunFrame();
    }
    area->OnPointerUp(0, {330, 800});
    EXPECT_FALSE(area->isDrawing);
    EXPECT_EQ(area->StrokesSubmitted(), 1);
    EXPECT_EQ(lab->AnswersSeen(), 1);
}

TEST_F(RecognizerLabTest, APatternLeftOutOfThePickerIsNotAnsweredUnlessAllTemplatesAreOn) {
    Build();
    const auto circle = StrokeOnSurface("Circle", 7);
    // The tap switches Circle off, and the waited frame keeps it apart from the stroke that
    // follows.
    Play([&](ScriptedPointer& p) { p.Tap(PlateCentre("Circle")).Wait(1).Stroke(circle); });
    auto names = lab->CurrentPatternNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), "Circle"), names.end());
    EXPECT_EQ(names.size(), lab->patternToggles.size() - 1);
    // Another pattern or no match at all would both do here; only Circle is ruled out.
    EXPECT_NE(lab->LastAnswer().matchedSample, "Circle");

    // Circle stays switched off in the picker and the same stroke is drawn again, so the changed
    // answer comes from this setting alone.
    lab->SetIdentifyAllSamples(true);
    Play([&](ScriptedPointer& p) { p.Stroke(circle); });
    EXPECT_EQ(lab->LastAnswer().matchedSample, "Circle");
    EXPECT_NE(lab->infoText->text().find("every stored template"), std::string::npos);
}

TEST_F(RecognizerLabTest, TheButtonRunsTheBatchTestAndWritesBothReports) {
    Build();
    // Three patterns of five samples keep the run short: 4 training sizes x 100 x 3 strokes.
    C_DataManager* store = C_DataManager::Instance();
    std::vector<PointCloudGestureTemplate> batch;
    for (const char* name : {"Circle", "Triangle", "Star"}) {
        int taken = 0;
        // Takes the first five samples of each pattern in the store's order. They are copied into
        // batch, so they don't depend on the list that SetData replaces below.
        for (const auto& t : store->GetAllBatchTestSamples())
            if (PatternsUtils::ParseName(t.TemplateName()) == name && taken < 5) {
                batch.push_back(t);
                ++taken;
            }
    }
    // The counts of 12 and 1200 below hold only for three full sets of five.
    ASSERT_EQ(batch.size(), 15u);
    store->SetData(store->GetAllPatternsInfo(), store->GetAllSamples(), batch);

    std::string whileRunning;
    bool buttonOffWhileRunning = false;
    Play([&](ScriptedPointer& p) {
        // This step follows the tap while the batch is still under way. The text and the button's
        // state must be caught here, because both have changed again by the time Play returns.
        p.Tap({RecognizerLabScene::BatchButtonX, RecognizerLabScene::BatchButtonY}).Then([&] {
            whileRunning = lab->infoText->text();
            buttonOffWhileRunning = !lab->batchButton->interactable();
        });
        // Adds to the same queue, giving the batch further frames to finish before the loop quits.
        p.Wait(3);
    });
    EXPECT_EQ(whileRunning, "Running the batch test...");
    EXPECT_TRUE(buttonOffWhileRunning);
    EXPECT_TRUE(lab->batchButton->interactable());

    // Stops the test before the two entries are indexed; the main report comes first, the data
    // report second.
    ASSERT_EQ(lab->LastReports().size(), 2u);
    const fs::path mainReport = lab->LastReports()[0], dataReport = lab->LastReports()[1];
    EXPECT_EQ(mainReport.parent_path(), reports);
    EXPECT_TRUE(mainReport.filename().string().starts_with("geometric_main_"));
    EXPECT_TRUE(dataReport.filename().string().starts_with("geometric_data_"));
    // One line for each training size and pattern: 4 x 3 = 12.
    EXPECT_EQ(CountLines(mainReport,
                         [](const std::string& l) {
                             return l.find(" geometric medium ") != std::string::npos;
                         }),
              12);
    // One line for each stroke judged: 4 x 100 x 3 = 1200.
    EXPECT_EQ(CountLines(dataReport,
                         [](const std::string& l) { return l.find(" : (") != std::string::npos; }),
              1200);
    const std::string info = lab->infoText->text();
    EXPECT_NE(info.find("Batch test: 3 patterns, 5 samples each, 1200 strokes"), std::string::npos)
        << info;
    EXPECT_NE(info.find(mainReport.filename().string()), std::string::npos) << info;
}

TEST_F(RecognizerLabTest, WithoutBatchSamplesTheButtonWarnsAndWritesNothing) {
    Build();
    C_DataManager* store = C_DataManager::Instance();
    // Only the batch samples are emptied; patterns and templates are handed back as they were.
    store->SetData(store->GetAllPatternsInfo(), store->GetAllSamples(), {});
    // Must exist before Play, as the warning is logged while the loop runs.
    Engine::LogCapture log;
    Play([&](ScriptedPointer& p) {
        p.Tap({RecognizerLabScene::BatchButtonX, RecognizerLabScene::BatchButtonY}).Wait(2);
    });
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Empty batch samples in C_DataManager"));
    EXPECT_TRUE(lab->LastReports().empty());
    EXPECT_TRUE(fs::is_empty(reports));
    EXPECT_EQ(lab->infoText->text(), "No batch samples: nothing was tested.");
}

}  // namespace
