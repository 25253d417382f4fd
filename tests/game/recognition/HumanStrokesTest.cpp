// Reading the shared human strokes: names, people and the errors a broken file gives.

#include "game/recognition/synth/HumanStrokes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace PatternRecognition;

namespace {

// Writes the lines as strokes.jsonl in one fixed folder and returns that folder, which is what
// Load takes. Each call truncates the file, so a test must finish reading before it asks for
// another, and the caller removes the folder.
std::filesystem::path Folder(const std::string& lines) {
    const auto dir = std::filesystem::temp_directory_path() / "mirefall_human_strokes_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "strokes.jsonl", std::ios::trunc) << lines;
    return dir;
}

}  // namespace

// A gesture name in lower case with underscores maps to its catalogue spelling; one with no
// counterpart there, the empty name included, gives an empty string.
TEST(HumanStrokes, CatalogueNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"left_bracket", "LeftBracket"}, {"circle", "Circle"}, {"pigtail", "Pigtail"},
        {"other:zig_zag", ""},           {"digit_0", ""},      {"", ""}};
    for (const auto& [gesture, name] : cases)
        EXPECT_EQ(HumanStrokes::CatalogueName(gesture), name) << gesture;
}

TEST(HumanStrokes, LoadKeepsWhoDrewWhat) {
    // The empty line between the two records must be skipped, not reported as a broken record.
    const auto dir = Folder(
        R"({"source":"lab","subject":"s1","gesture":"vee","speed":"fast","points":[[0,0],[1,2],[2,0]]})"
        "\n\n"
        R"({"source":"lab","subject":"s2","gesture":"other:zig_zag","points":[[0,0],[5,5]]})"
        "\n");
    std::vector<HumanStroke> strokes;
    std::string error;
    ASSERT_TRUE(HumanStrokes::Load(dir.string(), strokes, error)) << error;
    ASSERT_EQ(strokes.size(), 2u);
    // The person joins source and subject, so equal subject ids from two sources stay apart.
    EXPECT_EQ(strokes[0].person, "lab/s1");
    EXPECT_EQ(strokes[0].symbol, "Vee");
    EXPECT_EQ(strokes[0].speed, "fast");
    EXPECT_EQ(strokes[0].points.size(), 3u);
    // A gesture marked "other:" has no symbol; the rest of its name is kept in a separate field.
    EXPECT_EQ(strokes[1].symbol, "");
    EXPECT_EQ(strokes[1].other, "zig_zag");
    std::filesystem::remove_all(dir);
}

TEST(HumanStrokes, BrokenFilesSayWhere) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"points\": [[0,0],[1,1]]}\nnot json\n", "line 2: not a stroke record"},
        {"{\"gesture\": \"vee\"}\n", "line 1: not a stroke record"},
        {"{\"points\": [[0,\"a\"]]}\n", "line 1: a point is not [x, y]"},
    };
    for (const auto& [text, says] : cases) {
        const auto dir = Folder(text);
        std::vector<HumanStroke> strokes;
        std::string error;
        EXPECT_FALSE(HumanStrokes::Load(dir.string(), strokes, error));
        EXPECT_NE(error.find(says), std::string::npos) << error;
        std::filesystem::remove_all(dir);
    }
    std::vector<HumanStroke> strokes;
    std::string error;
    EXPECT_FALSE(HumanStrokes::Load("/nonexistent-folder", strokes, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}
