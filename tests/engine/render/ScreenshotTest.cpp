// Draws the demo scene offscreen and compares it with the stored reference frame. The frame is
// kept in the build folder as the test's artefact. With MIREFALL_UPDATE_REFERENCE=1 set, the
// reference is rewritten from this run instead (after a deliberate change of the look).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "DemoScene.h"
#include "SdlTestSupport.h"
#include "engine/render/PngFile.h"

namespace Engine {
namespace {

TEST(Screenshot, DemoSceneMatchesTheReference) {
    auto renderer = Testing::MakeOffscreen();
    ASSERT_TRUE(renderer);
    Testing::DemoScene scene;
    const std::string artefact = Testing::Artefacts() + "/demo-scene.png";
    const std::string reference = Testing::TestData() + "/demo-scene-reference.png";
    ASSERT_TRUE(renderer->CaptureNextFrame(artefact));
    renderer->BeginFrame(Color::FromRgb(0x101018));
    scene.Draw(*renderer);
    renderer->EndFrame();
    ASSERT_TRUE(renderer->lastCaptureSucceeded()) << renderer->lastCaptureError();

    auto frame = PngFile::Load(artefact);
    ASSERT_TRUE(frame);
    const char* update = std::getenv("MIREFALL_UPDATE_REFERENCE");
    if (update && std::string(update) == "1") {
        std::filesystem::copy_file(artefact, reference,
                                   std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference rewritten: " << reference;
    }
    std::string error;
    auto expected = PngFile::Load(reference, &error);
    ASSERT_TRUE(expected) << error;
    auto d = CompareBitmaps(*frame, *expected, 24);
    ASSERT_TRUE(d.sameSize);
    // Font hinting and rasteriser versions move edges by a pixel; a broken layer, a lost
    // command or a wrong colour moves far more than this.
    EXPECT_LT(d.meanAbsolute, 1.5) << "see " << artefact;
    EXPECT_LT(d.differingShare, 0.01) << "see " << artefact;
}

TEST(Screenshot, ComparisonSeesARealChange) {
    auto renderer = Testing::MakeOffscreen();
    ASSERT_TRUE(renderer);
    Testing::DemoScene scene;
    renderer->BeginFrame(Color::FromRgb(0x101018));
    scene.Draw(*renderer);
    renderer->EndFrame();
    auto a = renderer->ReadFrame();
    renderer->BeginFrame(Color::FromRgb(0x101018));
    scene.Draw(*renderer);
    RectDraw extra;
    extra.rect = {0, 0, 300, 300};
    extra.SetColor(Color::red());
    renderer->Draw(extra);
    renderer->EndFrame();
    auto b = renderer->ReadFrame();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(CompareBitmaps(*a, *a).differingShare, 0.0);
    EXPECT_GT(CompareBitmaps(*a, *b).differingShare, 0.03);
}

}  // namespace
}  // namespace Engine
