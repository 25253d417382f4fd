#include "engine/platform/rooms/ClockSync.h"

#include <gtest/gtest.h>

namespace Engine::Rooms {
namespace {

TEST(ClockSyncTest, FollowsTheSampleWithTheShortestRoundTrip) {
    ClockSync sync;
    EXPECT_FALSE(sync.IsSynced());
    EXPECT_EQ(sync.ServerMs(1.0), 0u);
    // Service is 5000 ms ahead. A slow, lopsided sample first, then a quick one.
    sync.AddSample(1.0, 6000 + 250 /*stamped late*/, 1.3);
    sync.AddSample(2.0, 7010, 2.02);
    EXPECT_TRUE(sync.IsSynced());
    EXPECT_NEAR(sync.RoundTrip(), 0.02, 1e-9);
    EXPECT_NEAR(static_cast<double>(sync.ServerMs(3.0)), 8000.0, 1.0);
}

TEST(ClockSyncTest, WrapsAroundThirtyTwoBits) {
    ClockSync sync;
    sync.AddSample(0.0, 0xFFFFFFFFu - 499, 0.0);  // 500 ms before the wrap
    EXPECT_EQ(sync.ServerMs(0.0), 0xFFFFFFFFu - 499);
    EXPECT_EQ(sync.ServerMs(1.0), 500u);
    // A later sample past the wrap agrees with the first.
    sync.AddSample(2.0, 1500, 2.0);
    EXPECT_EQ(sync.ServerMs(2.0), 1500u);
}

TEST(ClockSyncTest, NeverStepsBackASmallAmount) {
    ClockSync sync;
    sync.AddSample(0.0, 10'000, 0.1);  // midpoint guess 10'000 at 0.05
    uint32_t before = sync.ServerMs(1.0);
    sync.AddSample(1.0, 10'900, 1.0);  // a better sample says 100 ms less
    EXPECT_EQ(sync.ServerMs(1.0), before);
    EXPECT_EQ(sync.ServerMs(1.2), 11'100u);
}

}  // namespace
}  // namespace Engine::Rooms
