// The room server's address as typed after --room-server: a host and one or more ports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mirefall/ServerMatch.h"

namespace {

// Runs ParseAddress over a table of typed addresses, one test per row. An accepted row names the
// host, the first port and the further ports in their order; a refused row needs only its text, as
// its other fields are not read. The fixture holds no state of its own and serves only to carry
// the row.
struct AddressCase {
    std::string text;
    bool ok;
    std::string host;
    uint16_t port;
    std::vector<uint16_t> morePorts;
};

class RoomServerAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(RoomServerAddressTest, ParsesOrLeavesTheSettingsAlone) {
    const AddressCase& c = GetParam();
    // Starting values that no accepted row expects, so an output left unwritten on success, or
    // touched on refusal, shows up.
    std::string host = "unchanged";
    uint16_t port = 7;
    std::vector<uint16_t> morePorts{9};
    ASSERT_EQ(Mirefall::ServerMatch::ParseAddress(c.text, host, port, morePorts), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(morePorts, c.morePorts);
    } else {
        // A refusal must leave all three outputs as they were, even when the first port was valid,
        // as in "localhost:5055,0".
        EXPECT_EQ(host, "unchanged");
        EXPECT_EQ(port, 7);
        EXPECT_EQ(morePorts, std::vector<uint16_t>{9});
    }
}

// The last colon separates host and ports, so "::1:1,65535" gives host "::1" and port 1. Ports run
// from 1 to 65535; empty entries, repeats, spaces and other separators refuse the whole text.
INSTANTIATE_TEST_SUITE_P(
    Lists, RoomServerAddressTest,
    testing::Values(AddressCase{"127.0.0.1:5055", true, "127.0.0.1", 5055, {}},
                    AddressCase{
                        "rooms.example:5055,5056,5057", true, "rooms.example", 5055, {5056, 5057}},
                    AddressCase{"::1:1,65535", true, "::1", 1, {65535}},
                    AddressCase{"localhost:5055,", false, "", 0, {}},
                    AddressCase{"localhost:,5055", false, "", 0, {}},
                    AddressCase{"localhost:5055,,5056", false, "", 0, {}},
                    AddressCase{"localhost:5055,5055", false, "", 0, {}},
                    AddressCase{"localhost:5055,0", false, "", 0, {}},
                    AddressCase{"localhost:5055,65536", false, "", 0, {}},
                    AddressCase{"localhost:5055, 5056", false, "", 0, {}},
                    AddressCase{"localhost:5055;5056", false, "", 0, {}},
                    AddressCase{"localhost:99999", false, "", 0, {}},
                    AddressCase{"localhost", false, "", 0, {}},
                    AddressCase{":5055,5056", false, "", 0, {}}));

}  // namespace
