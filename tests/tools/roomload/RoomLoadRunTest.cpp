#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

// Runs a load tool to its end; its output and exit status.
std::string RunTool(const std::string& executable, const std::string& arguments, int& status) {
    std::string command = executable + " " + arguments + " 2>&1";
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

std::string RunDriver(const std::string& arguments, int& status) {
    return RunTool(MIREFALL_ROOMLOAD_EXECUTABLE, arguments, status);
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

// The bare relay knows every client and carries every message, each to its own partner.
TEST(RoomLoadRunTest, TheBareRelayCarriesEveryMessageToThePartner) {
    int status = 0;
    std::string output =
        RunTool(MIREFALL_RELAYFLOOR_EXECUTABLE, "--rooms 6 --seconds 1 --threads 2", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("clients known:      12 of 12"), std::string::npos) << output;
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(output, counts,
                                  std::regex("messages: +(\\d+) sent, (\\d+) arrived, 0 lost .*, 0 "
                                             "out of order, 0 to the wrong client")))
        << output;
    EXPECT_EQ(counts[1], counts[2]);
    EXPECT_GT(std::stoi(counts[1]), 100) << "six rooms at ten a second each way for a second";
}

}  // namespace
