// The bot's authored range: the shipped file, and files that must be refused with the reason.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "game/bot/BotSettings.h"

namespace BotTest {

using Corvane::Gameplay::BotSettings;

TEST(BotSettings, AuthoredFileGivesARangeOfPositiveSeconds) {
    std::string error;
    auto settings = BotSettings::Load(BotSettings::DefaultFile(), &error);
    ASSERT_TRUE(settings) << error;
    EXPECT_GT(settings->minReactionTime, 0.0f);
    // Equal limits pass too. No exact numbers are checked, so the authored range can be tuned
    // without a change here.
    EXPECT_LE(settings->minReactionTime, settings->maxReactionTime);
}

TEST(BotSettings, BadFilesAreRefusedNamingFileAndReason) {
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("bot_settings_" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"{\"minReactionTime\": 1", "malformed JSON"},
        {"[1, 2]", "expected a JSON object"},
        {"{\"minReactionTime\": 1}", "maxReactionTime: missing"},
        {"{\"minReactionTime\": \"soon\", \"maxReactionTime\": 2}",
         "minReactionTime: expected a number"},
        {"{\"minReactionTime\": 2, \"maxReactionTime\": 1}", "min at most max"},
        {"{\"minReactionTime\": 0, \"maxReactionTime\": 1}", "must be positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before Load opens the file. Opening it again also replaces the previous case's text.
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(BotSettings::Load(file.string(), &error));
        // The path and the reason are looked for separately, so the wording around them may
        // differ.
        EXPECT_NE(error.find(file.string() + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // With the file gone, the same path serves as the case of a file that can't be opened.
    std::filesystem::remove(file);
    std::string error;
    EXPECT_FALSE(BotSettings::Load(file.string(), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace BotTest
