/*
 * Checks how marked-up text becomes styled runs, how runs are laid out in lines, and how the null
 * renderer orders a frame. Nothing here needs a window or a font file: the layout tests use an
 * approximate measurer with fixed character widths, so expected positions can be worked out by
 * hand. The parser cases are a table run by one parameterised test, while the layout tests share
 * the Label helper.
 */
#include "engine/render/TextMarkup.h"

#include <gtest/gtest.h>

#include "engine/render/NullRenderer.h"
#include "engine/render/TextLayout.h"

namespace Engine {
namespace {

struct RunCase {
    const char* name;
    const char* text;
    // Each run is listed as text, bold, size and font; an empty font means that no font tag
    // applies.
    std::vector<TextRun> expected;
};

class TextMarkupCases : public ::testing::TestWithParam<RunCase> {};

TEST_P(TextMarkupCases, SplitsIntoStyledRuns) {
    const auto& c = GetParam();
    // The base size of 40 is what runs without a size tag get, and what percentages refer to: 50%
    // gives 20.
    auto runs = TextMarkup::Parse(c.text, 40.0f);
    ASSERT_EQ(runs.size(), c.expected.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.expected[i].text) << c.text << " run " << i;
        EXPECT_EQ(runs[i].bold, c.expected[i].bold) << c.text << " run " << i;
        EXPECT_FLOAT_EQ(runs[i].size, c.expected[i].size) << c.text << " run " << i;
        EXPECT_EQ(runs[i].font, c.expected[i].font) << c.text << " run " << i;
    }
}

// Closing a tag brings back the style around it: in the nested case B returns to size 40 but stays
// bold. Unknown or malformed tags remain as text, whereas a known closing tag with nothing open is
// dropped. Neighbouring runs of equal style must come out as one.
INSTANTIATE_TEST_SUITE_P(
    Tags, TextMarkupCases,
    ::testing::Values(
        RunCase{"plain", "Hello", {{"Hello", false, 40, ""}}},
        RunCase{"bold",
                "a<b>b</b>c",
                {{"a", false, 40, ""}, {"b", true, 40, ""}, {"c", false, 40, ""}}},
        RunCase{"size", "<size=70>x</size>y", {{"x", false, 70, ""}, {"y", false, 40, ""}}},
        RunCase{"percent", "<size=50%>x</size>", {{"x", false, 20, ""}}},
        RunCase{"font", "<font=\"Display\">T</font>", {{"T", false, 40, "Display"}}},
        RunCase{"nested", "<b><size=60>A</size>B</b>", {{"A", true, 60, ""}, {"B", true, 40, ""}}},
        RunCase{"unknown tag stays", "<i>x</i>", {{"<i>x</i>", false, 40, ""}}},
        RunCase{"bad size stays", "<size=abc>x", {{"<size=abc>x", false, 40, ""}}},
        RunCase{"stray less-than", "a < b", {{"a < b", false, 40, ""}}},
        RunCase{"closing with nothing open", "a</b>b", {{"ab", false, 40, ""}}},
        RunCase{"unclosed runs to the end", "<b>ab", {{"ab", true, 40, ""}}},
        RunCase{"equal styles merge", "<b>a</b><b>b</b>", {{"ab", true, 40, ""}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (auto& ch : n) {
            // GoogleTest allows only letters, digits and underscores here, so "stray less-than"
            // becomes stray_less_than. Case names must still differ after this replacement.
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST(TextMarkup, RichTextOffKeepsTagsAsText) {
    auto runs = TextMarkup::Parse("<b>x</b>", 30.0f, false, false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_FALSE(runs[0].bold);
}

TEST(TextMarkup, StripTagsLeavesWhatAPlayerReads) {
    // The last "<3" is no tag and has to survive the stripping.
    EXPECT_EQ(TextMarkup::StripTags("<b>Combo</b> <size=90>x3</size> <3"), "Combo x3 <3");
}

TextDraw Label(std::string text, float width, TextAlignH h = TextAlignH::Left) {
    TextDraw t;
    t.text = std::move(text);
    t.rect = {0, 0, width, 400};
    t.fontSize = 10.0f;
    t.alignH = h;
    t.alignV = TextAlignV::Top;
    return t;
}

// The approximate measurer makes every character 5.5 wide at size 10 and lines 12 high.
TEST(TextLayout, WrapsWordsAtTheRectangleWidth) {
    ApproximateTextMeasurer m;
    // All 14 characters need 77, more than 60. The first ten, with the space at the break, take 55
    // and fit. That space stays in the piece's text, but the width counts only the nine characters
    // before it.
    auto r = TextLayout::Layout(Label("aaaa bbbb cccc", 60.0f), m);
    EXPECT_EQ(r.lineCount, 2);
    ASSERT_EQ(r.pieces.size(), 2u);
    EXPECT_EQ(r.pieces[0].text, "aaaa bbbb ");
    EXPECT_EQ(r.pieces[1].text, "cccc");
    EXPECT_FLOAT_EQ(r.pieces[1].y, 12.0f);
    EXPECT_FLOAT_EQ(r.width, 9 * 5.5f);
}

TEST(TextLayout, BreaksAtNewlinesAndKeepsEmptyLines) {
    ApproximateTextMeasurer m;
    auto r = TextLayout::Layout(Label("a\n\nb", 500.0f), m);
    EXPECT_EQ(r.lineCount, 3);
    EXPECT_FLOAT_EQ(r.height, 36.0f);
    // The empty line adds its 12 to the height but makes no piece, so b is the second piece
    // although it stands on the third line.
    ASSERT_EQ(r.pieces.size(), 2u);
    EXPECT_FLOAT_EQ(r.pieces[1].y, 24.0f);
}

TEST(TextLayout, AlignsLinesAndTheBlock) {
    ApproximateTextMeasurer m;
    auto center = TextLayout::Layout(Label("ab", 100.0f, TextAlignH::Center), m);
    // Two characters are 11 wide, which leaves 89 free: half of it, 44.5, goes to the left when
    // centred and all of it when aligned right.
    EXPECT_FLOAT_EQ(center.pieces[0].x, (100.0f - 11.0f) / 2);
    auto right = TextLayout::Layout(Label("ab", 100.0f, TextAlignH::Right), m);
    EXPECT_FLOAT_EQ(right.pieces[0].x, 89.0f);
    TextDraw middle = Label("ab", 100.0f);
    middle.alignV = TextAlignV::Middle;
    middle.rect.height = 100.0f;
    auto mid = TextLayout::Layout(middle, m);
    EXPECT_FLOAT_EQ(mid.pieces[0].y, (100.0f - 12.0f) / 2);
}

TEST(TextLayout, RunsOfDifferentSizesShareTheBaseline) {
    ApproximateTextMeasurer m;
    // The ascents are 9.5 and 19, so the small run starts 9.5 lower. The taller run sets the line
    // height, 1.2 * 20 = 24.
    auto r = TextLayout::Layout(Label("a<size=20>B</size>", 500.0f), m);
    ASSERT_EQ(r.pieces.size(), 2u);
    // Ascent is 0.95 of the size: the small run sits lower by the difference.
    EXPECT_FLOAT_EQ(r.pieces[0].y - r.pieces[1].y, 0.95f * 20 - 0.95f * 10);
    EXPECT_FLOAT_EQ(r.pieces[1].x, 5.5f);
    EXPECT_FLOAT_EQ(r.height, 24.0f);
}

TEST(NullRenderer, KeepsTheFrameInDrawingOrder) {
    NullRenderer r;
    r.BeginFrame();
    TextDraw ui;
    ui.text = "ui";
    r.Draw(ui);
    SpriteDraw back;
    back.sprite = "back";
    back.sort = {0, 5};
    SpriteDraw front;
    front.sprite = "front";
    // The order of -100 must not bring this sprite forward, because the layer is compared first.
    // The other two sprites tie at layer 0 and order 5, so the one submitted first is drawn first.
    front.sort = {1, -100};
    SpriteDraw first;
    first.sprite = "first";
    first.sort = {0, 5};
    r.Draw(front);
    r.Draw(back);
    r.Draw(first);
    r.EndFrame();
    const auto& f = r.lastFrame();
    ASSERT_EQ(f.size(), 4u);
    // World before canvas, then layer, then order, then submission.
    EXPECT_EQ(std::get<SpriteDraw>(f[0]).sprite, "back");
    EXPECT_EQ(std::get<SpriteDraw>(f[1]).sprite, "first");
    EXPECT_EQ(std::get<SpriteDraw>(f[2]).sprite, "front");
    EXPECT_EQ(std::get<TextDraw>(f[3]).text, "ui");
    EXPECT_EQ(r.frameCount(), 1);
}

}  // namespace
}  // namespace Engine
