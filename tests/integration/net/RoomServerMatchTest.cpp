// The room server and two headless clients as separate processes on loopback: the server
// picks a free port, one client creates a room, the other joins it by the name the first one
// printed, and they play a whole (short) match on the real clock.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ChildProcess.h"

namespace {

int Field(const std::string& json, const std::string& group, const std::string& key) {
    std::smatch m;
    std::regex re("\"" + group + "\": \\{[^}]*\"" + key + "\": (-?[0-9]+)");
    return std::regex_search(json, m, re) ? std::stoi(m[1]) : -1000;
}

std::string Text(const std::string& json, const std::string& key) {
    std::smatch m;
    std::regex re("\"" + key + "\": \"([^\"]*)\"");
    return std::regex_search(json, m, re) ? std::string(m[1]) : std::string();
}

TEST(RoomServerMatchTest, TwoHeadlessClientsCreateJoinByNameAndPlayAWholeMatch) {
    ChildProcess server({MIREFALL_ROOMS_EXE, "--port", "0"});
    ASSERT_TRUE(server.Started());
    std::string ready = server.ReadLine(10.0);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(ready, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
        << ready;
    std::string address = "127.0.0.1:" + std::string(m[1]);

    const std::string matchSeconds = "12";
    ChildProcess creator({MIREFALL_CLIENT_EXE, "--headless", "--autoplay", "--room-server", address,
                   "--create", "--name", "ana", "--seed", "5", "--match-seconds", matchSeconds,
                   "--wait", "20"});
    ASSERT_TRUE(creator.Started());
    std::string roomLine = creator.ReadLine(20.0);
    std::string room = Text(roomLine, "room");
    ASSERT_FALSE(room.empty()) << roomLine;

    ChildProcess joiner({MIREFALL_CLIENT_EXE, "--headless", "--autoplay", "--room-server", address,
                  "--join", room, "--name", "bo", "--seed", "6", "--match-seconds", matchSeconds,
                  "--wait", "20"});
    ASSERT_TRUE(joiner.Started());
    std::string a = creator.ReadLine(90.0);
    std::string b = joiner.ReadLine(90.0);
    EXPECT_EQ(creator.Wait(), 0);
    EXPECT_EQ(joiner.Wait(), 0);
    server.Stop();
    EXPECT_EQ(server.Wait(), 0);

    SCOPED_TRACE(a);
    SCOPED_TRACE(b);
    for (const std::string* r : {&a, &b}) {
        std::string cause = Text(*r, "endCause");
        EXPECT_TRUE(cause == "time" || cause == "hit points") << cause;
    }
    // Each client's view of both hit points agrees with the other's.
    EXPECT_EQ(Field(a, "hp", "local"), Field(b, "hp", "opponent"));
    EXPECT_EQ(Field(a, "hp", "opponent"), Field(b, "hp", "local"));
    EXPECT_GE(Field(a, "hp", "local"), 0);
    EXPECT_GT(Field(a, "kills", "local") + Field(b, "kills", "local"), 0);
}

}  // namespace
