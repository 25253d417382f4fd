#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

// Runs the driver to its end; its output and exit status.
std::string RunDriver(const std::string& arguments, int& status) {
    std::string command = std::string(MIREFALL_ROOMLOAD_EXECUTABLE) + " " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

// A front and two room servers on loopback; one is killed mid-run: its rooms end, the other's
// carry on whole, and the rooms made afterwards all land on the living server.
TEST(RoomLoadRunTest, AfterAServerIsKilledNewRoomsAvoidIt) {
    int status = 0;
    std::string output =
        RunDriver("--rooms 8 --seconds 2 --servers 2 --kill-one-at 0.5 --setup 15", status);
    // Latency is not judged here (the exit status says whether it was): a busy machine may
    // slow the relay, but nothing may be lost or misplaced.
    EXPECT_TRUE(status == 0 || status == 3) << output;
    EXPECT_NE(output.find("rooms set up:       8 of 8"), std::string::npos) << output;
    EXPECT_NE(output.find("killed room server 2"), std::string::npos) << output;
    EXPECT_NE(output.find("lost:               0 "), std::string::npos) << output;
    std::smatch fresh;
    ASSERT_TRUE(std::regex_search(
        output, fresh,
        std::regex("new rooms after it: (\\d+) of (\\d+) set up, (\\d+) sent to the killed server, "
                   "(\\d+) of (\\d+) messages arrived")))
        << output;
    EXPECT_EQ(fresh[1], fresh[2]) << "every new room came up";
    EXPECT_EQ(fresh[3], "0") << "none on the killed server";
    EXPECT_EQ(fresh[4], fresh[5]) << "and nothing sent in them was lost";
}

}  // namespace
