/*
 * Draws small scenes through an offscreen renderer and checks the pixels that come back, then
 * tests some of the renderer's helpers by themselves. Most renderer tests go through the fixture's
 * Draw, which runs one whole frame (begin, scene, end) and returns the picture read back. PixelAt
 * flips y, so coordinates given to it count up from the bottom left as on the canvas, while direct
 * Bitmap::At calls count down from the top. The remaining tests drive the SVG rasteriser, the
 * block cache, the font cache and the pointer source directly, without the fixture.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/BlockFills.h"
#include "engine/render/FontCache.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/SdlPointerSource.h"
#include "engine/render/SvgRasterizer.h"
#include "engine/render/TextureCache.h"

namespace Engine {
namespace {

using Testing::PixelAt;

// The natural size is 40 x 20, so 80 x 40 asks for twice that. The picture is red on the left and
// blue on the right, with the border at x = 40; the samples at 10 and 70 stay well away from it.
TEST(SvgRasterizer, RasterisesAtTheAskedSize) {
    auto img = SvgRasterizer::Rasterize(Testing::TestData() + "/square.svg", 80, 40);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 80);
    EXPECT_EQ(img->height, 40);
    const uint8_t* left = img->At(10, 20);
    const uint8_t* right = img->At(70, 20);
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(left[3], 255);
    EXPECT_EQ(right[2], 255);
    EXPECT_EQ(right[0], 0);
    auto natural = SvgRasterizer::NaturalSize(Testing::TestData() + "/square.svg");
    ASSERT_TRUE(natural);
    EXPECT_EQ(*natural, Vector2(40, 20));
}

// Three requests fail, but two log entries are expected: the unreadable files are reported, while
// a request with zero width gives nothing silently.
TEST(SvgRasterizer, UnreadableFilesAreLoggedAndGiveNothing) {
    LogCapture log;
    EXPECT_FALSE(SvgRasterizer::Rasterize(Testing::TestData() + "/broken.svg", 10, 10));
    EXPECT_FALSE(SvgRasterizer::Rasterize(Testing::TestData() + "/missing.svg", 10, 10));
    EXPECT_FALSE(SvgRasterizer::Rasterize(Testing::TestData() + "/square.svg", 0, 10));
    EXPECT_EQ(log.Entries().size(), 2u);
}

// GoogleTest builds a new fixture object for each test, so a changed camera or a filled texture
// cache does not reach the next test. Environment variables do, as they belong to the process.
class SdlRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // MakeOffscreen also points MIREFALL_ASSETS at the test pictures, so sprite names such as
        // square.svg resolve there. If the assertion after it fails, GoogleTest skips the test
        // body, and no test runs with a null renderer.
        renderer = Testing::MakeOffscreen();
        ASSERT_TRUE(renderer);
    }
    Bitmap Draw(const std::function<void(Renderer&)>& scene, Color clear = Color::black()) {
        renderer->BeginFrame(clear);
        scene(*renderer);
        renderer->EndFrame();
        auto frame = renderer->ReadFrame();
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions returning void. A failed read is recorded and an empty bitmap returned.
        EXPECT_TRUE(frame);
        return frame ? *frame : Bitmap{};
    }
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SdlRendererTest, ClearsTheLogicalScreen) {
    // Green 0.5 becomes 0.5 * 255 = 127.5, rounded up to 128. The two samples are opposite
    // corners, bottom left and top right, so the clear has to reach the whole 1080 x 1920 screen.
    Bitmap f = Draw([](Renderer&) {}, Color(0, 0.5f, 1));
    ASSERT_EQ(f.width, 1080);
    ASSERT_EQ(f.height, 1920);
    EXPECT_EQ(PixelAt(f, 0, 0)[1], 128);
    EXPECT_EQ(PixelAt(f, 1079, 1919)[2], 255);
}

TEST_F(SdlRendererTest, SpritesAreTintedAndPlacedByTheirPivot) {
    Bitmap f = Draw([](Renderer& r) {
        SpriteDraw s;
        s.sprite = "square.svg";
        s.space = DrawSpace::Canvas;
        // With pivot (0, 0) the position is the bottom left corner: the sprite covers x 100 to 300
        // and y 100 to 200, and its red half ends at x = 200.
        s.position = {100, 100};
        s.size = {200, 100};
        s.pivot = {0, 0};
        s.tint = Color(1, 1, 1, 1);
        r.Draw(s);
        // The same command is changed and drawn again, so Draw must not depend on the caller's
        // object staying as it was. A red tint of 0.5 lies between the steps 31/63 and 32/63,
        // which give about 125.5 and 129.5; both are within the tolerance of 3 around 128.
        s.position = {600, 600};
        s.tint = Color(0.5f, 1, 1, 1);
        r.Draw(s);
    });
    EXPECT_EQ(PixelAt(f, 120, 150)[0], 255);  // red half
    EXPECT_EQ(PixelAt(f, 280, 150)[2], 255);  // blue half
    EXPECT_EQ(PixelAt(f, 90, 150)[0], 0);     // left of the pivot
    // Tinted red (software drawing bakes tints in steps of 1/63).
    EXPECT_NEAR(PixelAt(f, 620, 650)[0], 128, 3);
}

TEST_F(SdlRendererTest, ManyDifferentTintsInOneFrameAllShowTheirColour) {
    // More distinct tints than the renderer bakes per frame: the rest are modulated.
    Bitmap f = Draw([](Renderer& r) {
        // Sprite i starts at x = 20 + 50 * i and is 40 wide, so the last one ends at 1010, still
        // on the screen. The samples below lie 5 pixels in, inside the red half, where the red
        // channel shows the tint directly: i = 10 gives 127.5.
        for (int i = 0; i < 20; ++i) {
            SpriteDraw s;
            s.sprite = "square.svg";
            s.space = DrawSpace::Canvas;
            s.position = {20.0f + 50.0f * i, 100};
            s.size = {40, 20};
            s.pivot = {0, 0};
            s.tint = Color(0.05f * i, 1, 1, 1);
            r.Draw(s);
        }
    });
    for (int i = 0; i < 20; ++i) {
        // Half a tint step of 1/63 is about 2 colour levels, so a tolerance of 3 accepts both
        // baked and modulated tints.
        EXPECT_NEAR(PixelAt(f, 25 + 50 * i, 110)[0], 255.0f * 0.05f * i, 3.0f) << i;
    }
}

TEST_F(SdlRendererTest, PngSpritesLoadOnceAndTheMutedLookIsGrey) {
    // A 4x2 picture: green left half, red right half.
    Bitmap png;
    png.width = 4;
    png.height = 2;
    // Pixels are stored row by row, four to a row, so i % 4 is the column: indices 0, 1, 4 and 5
    // become green and the other four red.
    for (int i = 0; i < 8; ++i) {
        bool left = i % 4 < 2;
        png.pixels.insert(png.pixels.end(),
                          {uint8_t(left ? 0 : 255), uint8_t(left ? 255 : 0), 0, 255});
    }
    std::filesystem::create_directories(Testing::Artefacts() + "/assets");
    ASSERT_TRUE(PngFile::Save(png, Testing::Artefacts() + "/assets/pair.png"));
    // The asset root changes after the renderer was made, so the renderer has to find pair.png
    // under the new root. setenv copies the value, which lets the temporary string go at the end
    // of the statement.
    setenv("MIREFALL_ASSETS", (Testing::Artefacts() + "/assets").c_str(), 1);
    EXPECT_EQ(renderer->SpriteSize("pair.png"), Vector2(4, 2));
    Bitmap f = Draw([](Renderer& r) {
        SpriteDraw s;
        s.sprite = "pair.png";
        s.space = DrawSpace::Canvas;
        s.position = {100, 100};
        s.size = {400, 200};
        s.pivot = {0, 0};
        r.Draw(s);
        s.position = {100, 500};
        // The second draw differs only in its place and this flag. Its sample at (150, 600) falls
        // on the green half, which must come out with three equal channels of middling brightness
        // instead of 0, 255, 0.
        s.desaturate = true;
        r.Draw(s);
    });
    // The environment outlives this test, so the asset root is put back before later tests look
    // for their pictures. The frame is already drawn and read at this point.
    Testing::UseTestAssets();
    EXPECT_EQ(PixelAt(f, 150, 200)[1], 255);
    EXPECT_EQ(PixelAt(f, 450, 200)[0], 255);
    const uint8_t* grey = PixelAt(f, 150, 600);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    EXPECT_GT(grey[0], 40);
    EXPECT_LT(grey[0], 140);
}

TEST_F(SdlRendererTest, AGrowingSpriteStopsRasterisingEveryFrameButKeepsItsSize) {
    // Taken before the first frame, so that the check at the end counts just the textures these
    // thirty frames added.
    size_t before = renderer->textures().size();
    float last = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        // The width grows from 100 to 216 in steps of 4, a different size every frame. Keeping the
        // number of textures below 15 therefore means stretching a texture made for another size.
        last = 100.0f + 4.0f * frame;  // a pop-in tween
        Bitmap f = Draw([&](Renderer& r) {
            SpriteDraw s;
            s.sprite = "square.svg";
            s.space = DrawSpace::Canvas;
            s.position = {100, 100};
            s.size = {last, last / 2};
            s.pivot = {0, 0};
            r.Draw(s);
        });
        if (frame == 29) {
            // On the last frame the sprite spans x 100 to 316. Samples at 313 and 319 show that
            // reusing a texture changes neither the drawn size nor the position of the edge.
            int right = static_cast<int>(100 + last);
            EXPECT_EQ(PixelAt(f, right - 3, 120)[2], 255);  // reaches the drawn size
            EXPECT_EQ(PixelAt(f, right + 3, 120)[2], 0);    // and no further
        }
    }
    // Thirty sizes, far fewer rasterisations.
    EXPECT_LT(renderer->textures().size() - before, 15u);
}

TEST_F(SdlRendererTest, FilledSpritesDrawThePartOfThePicture) {
    Bitmap f = Draw([](Renderer& r) {
        SpriteDraw s;
        s.sprite = "square.svg";
        s.space = DrawSpace::Canvas;
        s.position = {100, 100};
        s.size = {100, 100};  // half of a 200 wide picture
        s.pivot = {0, 0};
        // The rectangle is x, y, width, height in fractions of the picture: start halfway across
        // and take the remaining half. Without it the sample at x = 110 would show the red left
        // side.
        s.uv = {0.5f, 0.0f, 0.5f, 1.0f};
        r.Draw(s);
    });
    EXPECT_EQ(PixelAt(f, 110, 150)[2], 255);  // the blue right half only
    EXPECT_EQ(PixelAt(f, 110, 150)[0], 0);
}

TEST_F(SdlRendererTest, WorldSpritesGoThroughTheCamera) {
    // The orthographic size is half the visible height, so 20 units span 1920 pixels, which gives
    // the 96. The sprite below sets no space or pivot and relies on the defaults, world space and
    // a centred pivot.
    renderer->camera().orthographicSize = 10.0f;  // 96 pixels per unit
    Bitmap f = Draw([](Renderer& r) {
        SpriteDraw s;
        s.sprite = "square.svg";
        s.position = {1, 0};
        s.size = {2, 1};
        r.Draw(s);
    });
    // Centred at 540 + 96, 960; 192 x 96 pixels.
    EXPECT_EQ(PixelAt(f, 636 - 50, 960)[0], 255);
    EXPECT_EQ(PixelAt(f, 636 + 50, 960)[2], 255);
    // The sprite reaches from 540 to 732, so x = 736 lies just past its right edge.
    EXPECT_EQ(PixelAt(f, 636 + 100, 960)[2], 0);
}

TEST_F(SdlRendererTest, MissingPicturesAreLoggedOnceAndSkipped) {
    LogCapture log;
    // Three frames with two bad names each make six failed draws. Two entries mean that each name
    // is reported once and remembered over later frames, which keeps a missing picture from
    // flooding the log.
    for (int i = 0; i < 3; ++i) {
        Draw([](Renderer& r) {
            SpriteDraw s;
            s.sprite = "nothing-here.png";
            s.space = DrawSpace::Canvas;
            s.size = {10, 10};
            r.Draw(s);
            s.sprite = "../escape.svg";
            r.Draw(s);
        });
    }
    EXPECT_EQ(log.Entries().size(), 2u);
}

TEST_F(SdlRendererTest, LinesRunFromStartToEndColour) {
    Bitmap f = Draw([](Renderer& r) {
        LineDraw l;
        l.space = DrawSpace::Canvas;
        // The samples sit 10 pixels in from either end of an 800 pixel line, 1.25 percent of the
        // way, so about 252 of one colour and 3 of the other. The line is 20 wide and covers y 490
        // to 510.
        l.points = {{100, 500}, {900, 500}};
        l.width = 20;
        l.startColor = Color::red();
        l.endColor = Color::blue();
        r.Draw(l);
    });
    EXPECT_GT(PixelAt(f, 110, 500)[0], 230);
    EXPECT_LT(PixelAt(f, 110, 500)[2], 30);
    EXPECT_GT(PixelAt(f, 890, 500)[2], 230);
    EXPECT_EQ(PixelAt(f, 500, 530)[0], 0);  // outside the width
}

// A one-coloured rectangle covers the pixels from the floor of its left (top) edge to before
// the floor of its right (bottom) edge, in target pixels with y down, within its clip.
struct BlockCase {
    const char* name;
    Rect rect;  // canvas, y up
    bool clipped;
    Rect clip;
    int left, right, top, bottom;  // expected target pixels, half-open; empty when equal
};

TEST_F(SdlRendererTest, OpaqueRectanglesCoverWholePixelsInExactlyTheirColour) {
    // In the second case x runs from 10.6 to 40.8, giving pixels 10 to 39. Its y runs from 20.3 to
    // 61.2, which turned over is 1858.8 to 1899.7, giving rows 1858 to 1898. In the third, 500.2
    // and 500.7 share the floor 500, so nothing is drawn.
    const BlockCase cases[] = {
        {"whole pixels", {100, 200, 300, 150}, false, {}, 100, 400, 1570, 1720},
        {"fractional edges", {10.6f, 20.3f, 30.2f, 40.9f}, false, {}, 10, 40, 1858, 1899},
        {"thinner than a pixel boundary", {500.2f, 900, 0.5f, 50}, false, {}, 0, 0, 0, 0},
        {"partly off the screen", {-50.5f, -30.5f, 100, 100}, false, {}, 0, 49, 1850, 1920},
        {"clipped", {600, 600, 300, 300}, true, {650, 650, 100, 100}, 650, 750, 1170, 1270},
    };
    const Color ink(0.3f, 0.6f, 0.9f);
    const Color clear(0.1f, 0.1f, 0.1f);
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap f = Draw(
            [&](Renderer& r) {
                RectDraw rect;
                rect.rect = c.rect;
                rect.SetColor(ink);
                rect.clip = {c.clipped, c.clip};
                r.Draw(rect);
            },
            clear);
        // The scan reaches about 3 pixels beyond the unclipped rectangle, kept within the frame.
        // Paint that spills over an edge or out of the clip is counted just like a missing pixel.
        const int x0 = std::max(0, static_cast<int>(c.rect.x) - 3);
        const int x1 = std::min(f.width, static_cast<int>(c.rect.xMax()) + 3);
        const int y0 = std::max(0, 1920 - static_cast<int>(c.rect.yMax()) - 3);
        const int y1 = std::min(f.height, 1920 - static_cast<int>(c.rect.y) + 3);
        int wrong = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                const Color want = inside ? ink : clear;
                const uint8_t* p = f.At(x, y);
                // Both colours go through Color::ToByte and must match exactly, with no tolerance;
                // alpha is not compared. Counting the misses gives one failure per case instead of
                // one per pixel.
                if (p[0] != Color::ToByte(want.r) || p[1] != Color::ToByte(want.g) ||
                    p[2] != Color::ToByte(want.b))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SdlRendererTest, TranslucentAndShadedRectanglesStillBlend) {
    Bitmap f = Draw([](Renderer& r) {
        RectDraw veil;
        veil.rect = {100, 100, 200, 200};
        veil.SetColor(Color(1, 1, 1, 0.5f));
        r.Draw(veil);
        RectDraw shaded;
        shaded.rect = {500, 100, 200, 200};
        // The first two corners are the top ones and the last two the bottom ones. The samples lie
        // 5 pixels inside a 200 pixel height, where the end colour still makes up about 97
        // percent.
        shaded.corners = {Color::red(), Color::red(), Color::blue(), Color::blue()};
        r.Draw(shaded);
    });
    EXPECT_NEAR(PixelAt(f, 200, 200)[0], 128, 2);
    EXPECT_GT(PixelAt(f, 600, 295)[0], 230);  // red along the top
    EXPECT_GT(PixelAt(f, 600, 105)[2], 230);  // blue along the bottom
}

// Corners that differ below a colour step take the general, shaded road: the reference.
TEST_F(SdlRendererTest, OneColouredRectanglesLookExactlyLikeTheShadedRoad) {
    // The first rectangle lies on whole pixels and the second on fractions. The third hangs over
    // the left edge and, ending at 1800 + 300 = 2100, over the top of the 1920 high screen.
    const Rect rects[] = {
        {100, 200, 300, 150}, {10.6f, 20.3f, 330.2f, 240.9f}, {-50.5f, 1800, 400, 300}};
    const float alphas[] = {1.0f, 0.45f, 0.07f};
    auto scene = [&](bool shaded) {
        return Draw([&](Renderer& r) {
            for (int i = 0; i < 20; ++i) {  // stripes beneath, so a wrong blend shows
                RectDraw stripe;
                stripe.rect = {i * 54.0f, 0, 20, 1920};
                stripe.SetColor(Color(0.8f, 0.05f * i, 0.4f));
                r.Draw(stripe);
            }
            for (const Rect& rect : rects) {
                for (float alpha : alphas) {
                    RectDraw block;
                    block.rect = rect;
                    block.SetColor(Color(0.3f, 0.6f, 0.9f, alpha));
                    // One colour step is 1/255, about 0.004, so adding 0.000001 leaves the colour
                    // practically the same. A float near 0.3 can still hold the difference, so the
                    // corners are no longer equal and the block counts as shaded.
                    if (shaded) block.corners[1].r += 1e-6f;
                    // Only the faintest blocks, with alpha 0.07, are clipped, to the leftmost 200
                    // pixels. Both roads are thus compared with and without a clip.
                    block.clip = {alpha < 0.1f, {0, 0, 200, 1920}};
                    r.Draw(block);
                }
            }
        });
    };
    Bitmap fast = scene(false);
    Bitmap reference = scene(true);
    // Equal sizes come first, because the loop below uses one index for both buffers. It then
    // compares whole pixels of four bytes, alpha included.
    ASSERT_EQ(fast.pixels.size(), reference.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < fast.pixels.size(); i += 4)
        differing += std::memcmp(&fast.pixels[i], &reference.pixels[i], 4) != 0;
    EXPECT_EQ(differing, 0u);
}

TEST(BlockFills, KeepsAFewScreensOfTranslucentBlocksAndReusesThem) {
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(target);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(renderer);
    {
        // The inner scope ends the life of blocks before the SDL renderer it was given is
        // destroyed. The surface is freed last, since the software renderer draws into it.
        BlockFills blocks(renderer);
        const SDL_Rect screen{0, 0, 1080, 1920};
        for (int frame = 0; frame < 3; ++frame) {
            blocks.Fill(screen, 0, 0, 0, 128);
            blocks.Fill({0, 300, 1080, 70}, 0, 0, 0, 115);
            blocks.EndFrame();
        }
        // Three frames ask for the same two blocks. Two kept instead of six shows that a block
        // with the same size and colour is found again in later frames.
        EXPECT_EQ(blocks.kept(), 2u);
        // A veil fading in: a new colour every frame, never more than the budget kept.
        for (int a = 8; a < 255; a += 16) {
            // Alpha runs 8, 24 and so on to 248, sixteen different full screen blocks. The check
            // below counts every kept block as a full screen, so it is strict if the small 1080 x
            // 70 block is still among them.
            blocks.Fill(screen, 0, 0, 0, static_cast<uint8_t>(a));
            blocks.EndFrame();
            EXPECT_LE(blocks.kept() * 1080 * 1920, BlockFills::BudgetPixels);
        }
        for (int i = 0; i < 200; ++i)  // a small bar draining: a new size every frame
            blocks.Fill({0, 0, 10 + i, 20}, 200, 40, 40, 200);
        // The 200 bars are filled without an EndFrame between them, so the limit on the number of
        // blocks must hold within a frame too, not just when frames end.
        EXPECT_LE(blocks.kept(), BlockFills::MaxKept);
        blocks.Fill(screen, 10, 20, 30, 255);  // opaque: written straight in, nothing kept
        EXPECT_LE(blocks.kept(), BlockFills::MaxKept);
        // SDL may queue drawing commands. The flush carries them out, so that the surface memory
        // read next holds the last fill.
        SDL_RenderFlush(renderer);
        // Index 1000 lies in the first row, as a row has 1080 pixels. In ARGB order the value
        // reads opaque alpha, then 10, 20 and 30 in hexadecimal.
        EXPECT_EQ(static_cast<uint32_t*>(target->pixels)[1000], 0xFF0A141Eu);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST_F(SdlRendererTest, TextDrawsWithItsColourAndGradient) {
    TextDraw t;
    t.text = "<b>MMMM</b>";
    t.font = "DejaVu";
    t.rect = {0, 1000, 1080, 300};
    t.fontSize = 200;
    t.gradient = true;
    t.corners = {Color::red(), Color::red(), Color::blue(), Color::blue()};
    Bitmap f = Draw([&](Renderer& r) { r.Draw(t); });
    // Count strongly red and strongly blue pixels in the top and bottom halves of the label.
    int topRed = 0, bottomBlue = 0, topBlue = 0;
    Vector2 size = renderer->MeasureText(t);
    // The label's rectangle spans y 1000 to 1300, so its centre is 1150, and the measured height
    // is laid evenly around it.
    float top = 1000 + 150 + size.y / 2, bottom = 1000 + 150 - size.y / 2;
    for (int y = static_cast<int>(bottom); y < static_cast<int>(top); ++y) {
        for (int x = 0; x < 1080; x += 2) {
            const uint8_t* p = PixelAt(f, x, y);
            // Only pixels more than a fifth of the height away from the centre count. The middle
            // 40 percent, where red and blue mix, belongs to neither half.
            bool upper = y > (top + bottom) / 2 + size.y * 0.2f;
            bool lower = y < (top + bottom) / 2 - size.y * 0.2f;
            if (upper && p[0] > 150 && p[2] < 100) ++topRed;
            if (upper && p[2] > 150 && p[0] < 100) ++topBlue;
            if (lower && p[2] > 150 && p[0] < 100) ++bottomBlue;
        }
    }
    EXPECT_GT(topRed, 100);
    EXPECT_GT(bottomBlue, 100);
    EXPECT_EQ(topBlue, 0);
    EXPECT_GT(size.x, 400);
}

TEST_F(SdlRendererTest, ParticlesDrawWhereTheyAre) {
    ParticleSettings s;
    // With no steady rate and no speed, the burst leaves 20 particles stacked at one point. They
    // are 60 across, so they reach about 30 from (300, 300), and the sample 100 above stays black.
    s.rateOverTime = 0;
    s.bursts = {{0, 20}};
    s.startSpeedMin = s.startSpeedMax = 0;
    s.startSizeMin = s.startSizeMax = 60;
    s.startColorA = s.startColorB = Color::green();
    s.endColor = Color::white();
    ParticleSystem p(s);
    p.SetPosition({300, 300});
    p.Play();
    // The short step lets the burst at time 0 go off; Play alone is not relied on to create
    // particles.
    p.Simulate(0.02f);
    Bitmap f = Draw([&](Renderer& r) {
        ParticleDraw d;
        d.system = &p;
        d.space = DrawSpace::Canvas;
        r.Draw(d);
    });
    EXPECT_GT(PixelAt(f, 300, 300)[1], 200);
    EXPECT_EQ(PixelAt(f, 300, 400)[1], 0);
}

TEST_F(SdlRendererTest, CapturesTheNextFrameToPng) {
    std::string path = Testing::Artefacts() + "/capture-test.png";
    // A picture left by an earlier run would otherwise let the load below succeed even if nothing
    // was written.
    std::filesystem::remove(path);
    ASSERT_TRUE(renderer->CaptureNextFrame(path));
    EXPECT_TRUE(renderer->capturePending());
    Draw([](Renderer& r) {
        RectDraw rect;
        // The green covers only the bottom left quarter, so the two samples also catch a file
        // saved upside down or mirrored.
        rect.rect = {0, 0, 540, 960};
        rect.SetColor(Color::green());
        r.Draw(rect);
    });
    EXPECT_TRUE(renderer->lastCaptureSucceeded());
    auto png = PngFile::Load(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 1080);
    EXPECT_EQ(PixelAt(*png, 10, 10)[1], 255);
    EXPECT_EQ(PixelAt(*png, 1000, 1000)[1], 0);
}

TEST_F(SdlRendererTest, ACaptureThatCannotBeWrittenIsReported) {
    LogCapture log;
    // A file where a folder should be.
    std::string blocker = Testing::Artefacts() + "/not-a-folder";
    std::filesystem::create_directories(Testing::Artefacts());
    {
        FILE* f = fopen(blocker.c_str(), "w");
        ASSERT_TRUE(f);
        fclose(f);
    }
    // The return value is left unchecked: the failure is expected once the frame has ended, in the
    // flag, the error text and the log alike.
    renderer->CaptureNextFrame(blocker + "/shot.png");
    Draw([](Renderer&) {});
    EXPECT_FALSE(renderer->lastCaptureSucceeded());
    EXPECT_FALSE(renderer->lastCaptureError().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "screenshot failed"));
}

TEST(FontCache, FacesFallBackToTheBodyFace) {
    LogCapture log;
    FontCache fonts;
    ASSERT_FALSE(fonts.FileOf(FontCache::BodyFace).empty());
    ASSERT_FALSE(fonts.FileOf(FontCache::DisplayFace).empty());
    TextStyle unknown{"NoSuchFace", 30, false};
    TextStyle body{FontCache::BodyFace, 30, false};
    // An unknown face must yield the very font that the body face yields at the same size and
    // weight. The request repeated below must not add a second warning.
    EXPECT_EQ(fonts.Get(unknown), fonts.Get(body));
    fonts.Get(unknown);
    EXPECT_EQ(log.Count("NoSuchFace"), 1);
    // Bold is wider than regular, and twice the size twice as wide (near enough).
    TextStyle bold = body;
    bold.bold = true;
    EXPECT_GT(fonts.Width("Mirefall", bold), fonts.Width("Mirefall", body));
    TextStyle big = body;
    big.size = 60;
    EXPECT_NEAR(fonts.Width("Mirefall", big) / fonts.Width("Mirefall", body), 2.0f, 0.1f);
}

// SDL marks mouse events that it makes up from touches with SDL_TOUCH_MOUSEID in the which field;
// the default 0 stands for an ordinary mouse.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 with y down, unlike the window
// points of mouse events.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlPointerSource, MouseIsFingerZeroInLogicalPoints) {
    PointerInput input;
    SdlPointerSource source(input);
    // A window of 540 x 960 points shows 1080 x 1920 logical pixels, so each point counts double
    // and y is turned over: (270, 480) becomes (540, 1920 - 960).
    Viewport window({540, 960});
    EXPECT_TRUE(source.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480), window));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 280;
    move.motion.y = 480;
    source.Handle(move, window);
    source.Handle(MouseButton(SDL_MOUSEBUTTONUP, 280, 480), window);
    auto ev = input.TakeEvents();
    ASSERT_EQ(ev.size(), 3u);  // 20 logical pixels of travel: no click
    EXPECT_EQ(ev[0].pointerId, 0);
    EXPECT_EQ(ev[0].position, Vector2(540, 960));
    EXPECT_EQ(ev[1].position, Vector2(560, 960));
    EXPECT_EQ(ev[2].phase, PointerPhase::Up);
}

TEST(SdlPointerSource, TouchesGetTheirOwnIdsAndMouseCopiesAreDropped) {
    PointerInput input;
    SdlPointerSource source(input);
    Viewport window({540, 960});
    source.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), window);
    source.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID), window);
    // The second finger at (0.25, 0.75) lands at x = 0.25 * 1080 = 270 and y = 0.25 * 1920 = 480,
    // counted from the bottom.
    source.Handle(Finger(SDL_FINGERDOWN, 78, 0.25f, 0.75f), window);
    source.Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f), window);
    auto ev = input.TakeEvents();
    // Two presses, one release and its click. The first finger is lifted where it went down, so a
    // click follows; the mouse copy of its press adds nothing.
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].pointerId, 0);
    EXPECT_EQ(ev[1].pointerId, 1);
    EXPECT_EQ(ev[1].position, Vector2(270, 480));
    EXPECT_EQ(ev[2].phase, PointerPhase::Up);
    EXPECT_EQ(ev[3].phase, PointerPhase::Click);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Finger 78 is still down here. Losing the focus must release it, although Handle returns
    // false for the event, or the pointer would stay pressed for good.
    EXPECT_FALSE(source.Handle(focus, window));
    EXPECT_EQ(input.downCount(), 0);
}

}  // namespace
}  // namespace Engine
