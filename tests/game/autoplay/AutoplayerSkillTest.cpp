// Skill levels: the authored anchors, blending between them and rejecting bad tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/autoplay/AutoplayerSkill.h"

namespace AutoplayTest {

using Corvane::Gameplay::AutoplayerSkill;

TEST(AutoplayerSkill, AuthoredTableLoadsWithBeginnerAverageAndExpert) {
    std::string error;
    auto table = AutoplayerSkill::LoadTable(AutoplayerSkill::DefaultFile(), &error);
    ASSERT_TRUE(table) << error;
    // Two entries at least, or front and back would be the same level and the comparisons below
    // could not hold.
    ASSERT_GE(table->size(), 2u);
    // The table runs from level 0 to level 1, so its ends are the weakest and the strongest
    // player.
    EXPECT_EQ(table->front().level, 0.0f);
    EXPECT_EQ(table->back().level, 1.0f);
    // A better player reacts sooner, draws faster and cleaner.
    EXPECT_GT(table->front().maxReactionTime, table->back().maxReactionTime);
    EXPECT_LT(table->front().drawingSpeed, table->back().drawingSpeed);
    EXPECT_GT(table->front().sloppiness, table->back().sloppiness);
}

TEST(AutoplayerSkill, LevelsBetweenAnchorsAreBlendedAndOutsideClamped) {
    // The values follow the field order: level, shortest and longest reaction time, drawing speed,
    // sloppiness, focus, misread chance.
    std::vector<AutoplayerSkill> table{{0.0f, 1.0f, 2.0f, 0.5f, 1.0f, 0.5f, 0.1f},
                                       {1.0f, 0.2f, 0.4f, 1.5f, 0.2f, 1.0f, 0.0f}};
    AutoplayerSkill quarter = AutoplayerSkill::FromLevel(0.25f, table);
    EXPECT_FLOAT_EQ(quarter.level, 0.25f);
    // A quarter of the way from 1.0 to 0.2: 1.0 - 0.25 * 0.8 = 0.8. The other fields are blended
    // in the same way.
    EXPECT_FLOAT_EQ(quarter.minReactionTime, 0.8f);
    EXPECT_FLOAT_EQ(quarter.maxReactionTime, 1.6f);
    EXPECT_FLOAT_EQ(quarter.drawingSpeed, 0.75f);
    EXPECT_FLOAT_EQ(quarter.sloppiness, 0.8f);
    EXPECT_FLOAT_EQ(quarter.focus, 0.625f);
    EXPECT_FLOAT_EQ(quarter.misreadChance, 0.075f);
    // Level -3 gives the first anchor's 2.0 and level 7 the last one's 0.4; nothing is
    // extrapolated.
    EXPECT_FLOAT_EQ(AutoplayerSkill::FromLevel(-3.0f, table).maxReactionTime, 2.0f);
    EXPECT_FLOAT_EQ(AutoplayerSkill::FromLevel(7.0f, table).maxReactionTime, 0.4f);
}

TEST(AutoplayerSkill, BadTablesAreRefusedWithTheReason) {
    auto file = std::filesystem::temp_directory_path() / "autoplayer_skill_test.json";
    // Complete except for misreadChance. The third case uses it as it is and fails on the missing
    // field; the fourth adds the field with 2, so only the range is wrong.
    const char* level =
        "\"level\": 0.5, \"minReactionTime\": 0.5, \"maxReactionTime\": 1.0, \"drawingSpeed\": "
        "1.0, "
        "\"sloppiness\": 0.5, \"focus\": 0.9";
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"not json", "malformed JSON"},
        {"{\"levels\": []}", "levels"},
        {std::string("{\"levels\": [{") + level + "}]}", "misreadChance"},
        {std::string("{\"levels\": [{") + level + ", \"misreadChance\": 2}]}", "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // LoadTable opens the file.
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(AutoplayerSkill::LoadTable(file.string(), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(
        AutoplayerSkill::LoadTable((file.parent_path() / "missing_skill.json").string(), &error));
    // The message names the file as well as the reason.
    EXPECT_NE(error.find("missing_skill.json: cannot open"), std::string::npos);
    std::filesystem::remove(file);
}

}  // namespace AutoplayTest
