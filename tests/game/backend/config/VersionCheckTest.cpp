/*
 * Checks the update verdict for a table of server versions set against 1.2.3.
 */
#include <gtest/gtest.h>

#include "game/backend/config/UGM_Utility.h"

using Corvane::SDK::UGM_Utility;
using Corvane::SDK::UPDATE_TYPE;

TEST(VersionCheck, ComparesMajorMinorPatch) {
    // A newer patch (1.2.9) is optional, while a newer minor (1.3.0) or major forces the update;
    // 1.1.99 is older despite its larger patch.
    struct Case {
        const char* server;
        UPDATE_TYPE verdict;
    } cases[] = {{"1.2.9", UPDATE_TYPE::OPTIONAL}, {"1.3.0", UPDATE_TYPE::FORCE_UPDATE},
                 {"0.9.9", UPDATE_TYPE::UPDATED},  {"1.2", UPDATE_TYPE::UPDATED},
                 {"", UPDATE_TYPE::UPDATED},       {"2.0.0", UPDATE_TYPE::FORCE_UPDATE},
                 {"1.1.99", UPDATE_TYPE::UPDATED}, {"1.2.3", UPDATE_TYPE::UPDATED}};
    for (const auto& c : cases)
        EXPECT_EQ(UGM_Utility::CheckAppVersion(c.server, "1.2.3", false), c.verdict) << c.server;
    EXPECT_EQ(UGM_Utility::CheckAppVersion("9.0.0", "1.2.3", true), UPDATE_TYPE::UPDATED);
}
