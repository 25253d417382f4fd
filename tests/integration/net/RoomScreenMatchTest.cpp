// Two on-screen clients as separate processes against a room server started here: both draw
// offscreen (the same road as a window, with the autoplayer drawing), one creates a room, the
// other joins it by the printed name, the match begins on both sides and each saves its frame.
// Also the ways such a run fails: a room that does not exist, a server that does not answer.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "ChildProcess.h"

namespace {

std::string Text(const std::string& json, const std::string& key) {
    std::smatch m;
    std::regex re("\"" + key + "\": \"([^\"]*)\"");
    return std::regex_search(json, m, re) ? std::string(m[1]) : std::string();
}

int Field(const std::string& json, const std::string& group, const std::string& key) {
    std::smatch m;
    std::regex re("\"" + group + "\": \\{[^}]*\"" + key + "\": (-?[0-9]+)");
    return std::regex_search(json, m, re) ? std::stoi(m[1]) : -1000;
}

bool IsPng(const std::string& path, size_t atLeast) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() >= atLeast && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

class RoomScreenMatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(_server.Started());
        std::string said;
        _address = ListeningAddress(_server, &said);
        ASSERT_FALSE(_address.empty()) << said;
    }
    void TearDown() override {
        _server.Stop();
        EXPECT_EQ(_server.Wait(), 0);
    }
    std::vector<std::string> Client(std::vector<std::string> args) const {
        std::vector<std::string> all{MIREFALL_CLIENT_EXE, "--room-server", _address};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    ChildProcess _server{{MIREFALL_ROOMS_EXE, "--port", "0"}};
    std::string _address;
};

TEST_F(RoomScreenMatchTest, TwoScreensCreateJoinByNameAndTheMatchBeginsOnBoth) {
    const std::string dir = MIREFALL_SCREENSHOT_DIR;
    const std::string creatorPng = dir + "/room_creator.png", joinerPng = dir + "/room_joiner.png";
    std::remove(creatorPng.c_str());
    std::remove(joinerPng.c_str());
    // The countdown is over by then: the frame shows the match under way.
    const std::string at = "5";
    ChildProcess creator(Client({"--create", "--name", "ana", "--autoplay", "--seed", "5",
                                 "--screenshot", creatorPng, "--at", at, "--wait", "15"}));
    ASSERT_TRUE(creator.Started());
    std::string roomLine = creator.ReadLine(15.0);
    std::string room = Text(roomLine, "room");
    ASSERT_FALSE(room.empty()) << roomLine;

    ChildProcess joiner(Client({"--join", room, "--name", "bo", "--autoplay", "--seed", "6",
                                "--screenshot", joinerPng, "--at", at, "--wait", "15"}));
    ASSERT_TRUE(joiner.Started());
    std::string a = creator.ReadLine(25.0);
    std::string b = joiner.ReadLine(25.0);
    EXPECT_EQ(creator.Wait(), 0);
    EXPECT_EQ(joiner.Wait(), 0);

    SCOPED_TRACE(a);
    SCOPED_TRACE(b);
    int unfinished = 0;
    for (const std::string* r : {&a, &b}) {
        EXPECT_EQ(Text(*r, "room"), room);
        EXPECT_NE(r->find("\"commenced\": true"), std::string::npos);
        // A screenshot ends the run in the middle of the match; the side whose frame comes
        // later on a busy machine may see the other leave first.
        const std::string cause = Text(*r, "endCause");
        EXPECT_TRUE(cause == "unfinished" || cause == "opponent left") << cause;
        unfinished += cause == "unfinished";
    }
    EXPECT_GE(unfinished, 1);
    // Both screens show the same match: each one's hit points are the other's view of them.
    EXPECT_EQ(Field(a, "hp", "local"), Field(b, "hp", "opponent"));
    EXPECT_EQ(Field(a, "hp", "opponent"), Field(b, "hp", "local"));
    EXPECT_GT(Field(a, "hp", "local"), 0);
    EXPECT_TRUE(IsPng(creatorPng, 10000));
    EXPECT_TRUE(IsPng(joinerPng, 10000));
}

TEST_F(RoomScreenMatchTest, JoiningARoomThatDoesNotExistFailsBeforeAnyScreen) {
    const std::string png = std::string(MIREFALL_SCREENSHOT_DIR) + "/room_nobody.png";
    std::remove(png.c_str());
    ChildProcess joiner(
        Client({"--join", "nosuchroom", "--screenshot", png, "--at", "1", "--wait", "10"}), true);
    ASSERT_TRUE(joiner.Started());
    std::string said = LineMatching(joiner, "^mirefall: ", 15.0);
    EXPECT_NE(said.find("room 'nosuchroom' could not be joined"), std::string::npos) << said;
    EXPECT_EQ(joiner.Wait(), 1);
    EXPECT_FALSE(IsPng(png, 1));
}

TEST(RoomScreenMatchNoServerTest, AServerThatDoesNotAnswerFailsAfterTheWait) {
    // Port 9 (discard) on loopback: nothing of ours listens there.
    ChildProcess creator(
        {MIREFALL_CLIENT_EXE, "--room-server", "127.0.0.1:9", "--create", "--screenshot",
         std::string(MIREFALL_SCREENSHOT_DIR) + "/room_none.png", "--wait", "1"},
        true);
    ASSERT_TRUE(creator.Started());
    std::string said = LineMatching(creator, "^mirefall: ", 15.0);
    EXPECT_NE(said.find("no room server answered at 127.0.0.1:9 within 1 s"), std::string::npos)
        << said;
    EXPECT_EQ(creator.Wait(), 1);
}

}  // namespace
