// The graphics quality chosen per graphics chip and memory, and the connection type per set of
// network interfaces.

#include <gtest/gtest.h>

#include "game/device/ConnectionType.h"
#include "game/device/GraphicsQuality.h"

using namespace Corvane::SDK;

namespace {

// Checks one memory size from inside each band for each chip name. "Adreno 509" gives 1 at 1500
// MB, 3 at 2000 and 3 at 3000. The mixed case in "MALI-G76" and "adreno 512" shows that the
// letters' case does not matter.
TEST(GraphicsQualityTest, EachRowOfTheTable) {
    struct Case {
        const char* gpu;
        int low, mid, high;  // 1500, 2000 and 3000 MB
    };
    // Close model numbers pin the borders between groups: Adreno 508 gives 0, 1, 1, while 509
    // gives 1, 3, 3 and 512 reaches 5 in the top band. An unrecognised name gets the middle course
    // of 1, 2, 2.
    const Case cases[] = {
        {"Mali-T860", 0, 0, 0},
        {"Mali-T720 MP2", 0, 0, 0},
        {"Mali-T880", 0, 1, 1},
        {"Mali-G72 MP3", 1, 2, 2},
        {"Mali-G71 MP2", 1, 2, 2},
        {"MALI-G76 MP10", 1, 1, 4},
        {"PowerVR Rogue GE8320", 0, 0, 0},
        {"PowerVR SGX544", 0, 0, 0},
        {"PowerVR Rogue GX6250", 1, 2, 2},
        {"NVIDIA 0x2204", 1, 2, 2},
        {"UNKNOWN", 1, 2, 2},
        {"Adreno (TM) 640", 1, 3, 5},
        {"adreno 512", 1, 3, 5},
        {"Adreno 418", 1, 3, 3},
        {"Adreno 509", 1, 3, 3},
        {"Adreno 508", 0, 1, 1},
        {"Adreno 330", 0, 1, 1},
        {"Adreno 305", 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GraphicsQuality::ChooseLevel(c.gpu, 1500), c.low) << c.gpu;
        EXPECT_EQ(GraphicsQuality::ChooseLevel(c.gpu, 2000), c.mid) << c.gpu;
        EXPECT_EQ(GraphicsQuality::ChooseLevel(c.gpu, 3000), c.high) << c.gpu;
    }
    // The memory bands' edges.
    EXPECT_EQ(GraphicsQuality::ChooseLevel("ADRENO 640", 1799), 1);
    // The lower edge belongs to the higher band: 1799 still gives 1 and 1800 gives 3, just as 2699
    // gives 3 and 2700 gives 5.
    EXPECT_EQ(GraphicsQuality::ChooseLevel("ADRENO 640", 1800), 3);
    EXPECT_EQ(GraphicsQuality::ChooseLevel("ADRENO 640", 2699), 3);
    EXPECT_EQ(GraphicsQuality::ChooseLevel("ADRENO 640", 2700), 5);
}

// The first call's result is ignored because the level left by earlier code is unknown; it only
// fixes the starting point. After that the return value tells whether the level changed.
TEST(GraphicsQualityTest, TheLevelChangesOnlyWhenItDiffers) {
    GraphicsQuality::SetLevel(3);
    EXPECT_FALSE(GraphicsQuality::SetLevel(3));
    EXPECT_TRUE(GraphicsQuality::SetLevel(1));
    EXPECT_EQ(GraphicsQuality::CurrentLevel(), 1);
}

TEST(ConnectionTypeTest, InterfacesTellTheConnection) {
    // The three flags are, in order, up, loopback and has an address. An interface counts only
    // when it is up, is not loopback and has an address.
    auto up = [](const char* name) { return NetworkInterface{name, true, false, true}; };
    const NetworkInterface loopback{"lo", true, true, true};
    const NetworkInterface down{"wlan0", false, false, true};
    const NetworkInterface noAddress{"eth0", true, false, false};
    struct Case {
        const char* label;
        std::vector<NetworkInterface> interfaces;
        CONNECTION_TYPE expected;
    };
    // The interface's name decides the kind, and a wired one is reported as WIFI too. In the last
    // row ppp0 stands before wlan0 and still loses, so the order in the list does not matter.
    const Case cases[] = {
        {"nothing", {}, CONNECTION_TYPE::NO_CONNECTION},
        {"loopback only", {loopback}, CONNECTION_TYPE::NO_CONNECTION},
        {"down or without address", {down, noAddress}, CONNECTION_TYPE::NO_CONNECTION},
        {"wireless", {loopback, up("wlp3s0")}, CONNECTION_TYPE::WIFI},
        {"wired", {up("enp0s31f6")}, CONNECTION_TYPE::WIFI},
        {"carrier", {loopback, up("wwan0")}, CONNECTION_TYPE::DATA},
        {"phone carrier", {up("rmnet_data0")}, CONNECTION_TYPE::DATA},
        {"both: the local network wins", {up("ppp0"), up("wlan0")}, CONNECTION_TYPE::WIFI},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyConnection(c.interfaces), c.expected) << c.label;
}

}  // namespace
