// The room server and two headless clients as separate processes on loopback: the server
// picks a free port, one client creates a room, the other joins it by the name the first one
// printed, and they play a whole (short) match on the real clock.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

// Starts the server, front and client executables as child processes and judges them from outside,
// by the lines they print and their exit codes. Two regex helpers read single values out of the
// printed JSON, and the tests compare what the two sides of a match report. Order matters: a
// server must have announced its address before a client is given it, and a creator must have
// printed its room before a joiner can name it.
int Field(const std::string& json, const std::string& group, const std::string& key) {
    std::smatch m;
    // The [^}]* part cannot cross a closing brace, so the key is found only inside its own group:
    // with "hp": {"local": 3}, "kills": {"local": 4}, asking for kills and local gives 4. Both
    // names enter the pattern unescaped and must be plain words.
    std::regex re("\"" + group + "\": \\{[^}]*\"" + key + "\": (-?[0-9]+)");
    return std::regex_search(json, m, re) ? std::stoi(m[1]) : -1000;
}

std::string Text(const std::string& json, const std::string& key) {
    std::smatch m;
    // Matches quoted values only, so a number or true reads as missing. A missing key and an empty
    // value both come back as the empty string, which the tests take as not there.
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
                          "--create", "--name", "ana", "--seed", "5", "--match-seconds",
                          matchSeconds, "--wait", "20"});
    ASSERT_TRUE(creator.Started());
    std::string roomLine = creator.ReadLine(20.0);
    std::string room = Text(roomLine, "room");
    ASSERT_FALSE(room.empty()) << roomLine;

    ChildProcess joiner({MIREFALL_CLIENT_EXE, "--headless", "--autoplay", "--room-server", address,
                         "--join", room, "--name", "bo", "--seed", "6", "--match-seconds",
                         matchSeconds, "--wait", "20"});
    ASSERT_TRUE(joiner.Started());
    // The creator has already given its room line, so its next line is the result; the joiner's
    // first line is its result.
    std::string a = creator.ReadLine(90.0);
    std::string b = joiner.ReadLine(90.0);
    EXPECT_EQ(creator.Wait(), 0);
    EXPECT_EQ(joiner.Wait(), 0);
    server.Stop();
    EXPECT_EQ(server.Wait(), 0);

    SCOPED_TRACE(a);
    SCOPED_TRACE(b);
    // Only a match played to its end passes: a cause such as "disconnected" or "opponent left"
    // fails here.
    for (const std::string* r : {&a, &b}) {
        std::string cause = Text(*r, "endCause");
        EXPECT_TRUE(cause == "time" || cause == "hit points") << cause;
    }
    // Each client's view of both hit points agrees with the other's.
    EXPECT_EQ(Field(a, "hp", "local"), Field(b, "hp", "opponent"));
    EXPECT_EQ(Field(a, "hp", "opponent"), Field(b, "hp", "local"));
    // A field that is not found reads as -1000, and two missing fields would compare equal above,
    // so this bound also shows that the hit points were really printed.
    EXPECT_GE(Field(a, "hp", "local"), 0);
    // Summed, because one side may finish without a kill. A missing field would drag the sum far
    // below zero, as in 4 - 1000 = -996.
    EXPECT_GT(Field(a, "kills", "local") + Field(b, "kills", "local"), 0);
    EXPECT_EQ(Field(a, "ghostsSent", "byLocal"), Field(b, "ghostsSent", "byOpponent"));
    EXPECT_EQ(Field(a, "ghostsSent", "byOpponent"), Field(b, "ghostsSent", "byLocal"));
}

std::vector<std::string> Client(const std::string& address, std::vector<std::string> more) {
    std::vector<std::string> args = {MIREFALL_CLIENT_EXE, "--headless", "--autoplay",
                                     "--room-server", address};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A server that dies mid-match: each client prints how its match ended and fails with the
// reason, rather than reporting a played match.
TEST(RoomServerMatchTest, ClientsWhoseServerIsKilledMidMatchExitNonZeroWithTheReason) {
    ChildProcess server({MIREFALL_ROOMS_EXE, "--port", "0"});
    std::string address = ListeningAddress(server);
    ASSERT_FALSE(address.empty());
    ChildProcess creator(Client(address, {"--create", "--name", "ana", "--verbose"}), true);
    std::string room = Text(LineMatching(creator, "\\{\"room\"", 20.0), "room");
    ASSERT_FALSE(room.empty());
    ChildProcess joiner(Client(address, {"--join", room, "--name", "bo"}), true);
    // Waits until the match has begun, so that the kill lands in the middle of it and not during
    // the set-up. Only the creator runs with --verbose, as only its output is searched for this
    // line.
    ASSERT_FALSE(LineMatching(creator, "Commence Game", 30.0).empty());
    server.Kill();
    server.Wait();

    for (ChildProcess* client : {&creator, &joiner}) {
        std::string result = LineMatching(*client, "\"endCause\"", 30.0);
        EXPECT_EQ(Text(result, "endCause"), "disconnected") << result;
        EXPECT_EQ(Text(result, "disconnectCause"), "ClientTimeout") << result;
        EXPECT_FALSE(
            LineMatching(*client, "mirefall: the connection to the room server was lost", 10.0)
                .empty());
        EXPECT_EQ(client->Wait(), 1);
    }
}

// The other side dies mid-match: the one left wins by disconnection, and says so.
TEST(RoomServerMatchTest, AClientWhoseOpponentVanishesMidMatchExitsNonZeroWithTheReason) {
    ChildProcess server({MIREFALL_ROOMS_EXE, "--port", "0"});
    std::string address = ListeningAddress(server);
    ASSERT_FALSE(address.empty());
    ChildProcess creator(Client(address, {"--create", "--name", "ana", "--verbose"}), true);
    std::string room = Text(LineMatching(creator, "\\{\"room\"", 20.0), "room");
    ASSERT_FALSE(room.empty());
    ChildProcess joiner(Client(address, {"--join", room, "--name", "bo"}));
    ASSERT_FALSE(LineMatching(creator, "Commence Game", 30.0).empty());
    joiner.Kill();
    joiner.Wait();

    std::string result = LineMatching(creator, "\"endCause\"", 30.0);
    EXPECT_EQ(Text(result, "endCause"), "opponent left") << result;
    // Winning does not make the run a success: the creator names itself the winner and still has
    // to exit with 1.
    EXPECT_EQ(Text(result, "winner"), "local") << result;
    EXPECT_FALSE(LineMatching(creator, "^mirefall: the opponent left the match", 10.0).empty());
    EXPECT_EQ(creator.Wait(), 1);
}

TEST(RoomServerMatchTest, ClientsThatCannotReachAServerSayWhy) {
    ChildProcess full({MIREFALL_ROOMS_EXE, "--port", "0", "--max-peers", "1"});
    std::string fullAddress = ListeningAddress(full);
    ASSERT_FALSE(fullAddress.empty());
    ChildProcess holder(Client(fullAddress, {"--create", "--wait", "20"}));
    // The room line shows that the holder has taken the one place --max-peers allows; without this
    // wait the client below might get in first.
    ASSERT_FALSE(Text(holder.ReadLine(20.0), "room").empty());

    // A port nobody serves any more.
    ChildProcess gone({MIREFALL_ROOMS_EXE, "--port", "0"});
    std::string goneAddress = ListeningAddress(gone);
    gone.Stop();
    // The exit has to be awaited, or the client below might still find this server listening.
    ASSERT_EQ(gone.Wait(), 0);

    struct Case {
        std::string address, says;
    };
    // The name cannot resolve without asking any name server: it has empty labels.
    for (const Case& c :
         {Case{fullAddress, "mirefall: the room server is full"},
          Case{goneAddress, "mirefall: no room server answered at " + goneAddress + " within 2 s"},
          Case{"no..such..host:5055", "mirefall: cannot resolve host 'no..such..host'"}}) {
        SCOPED_TRACE(c.address);
        // The 2 given to --wait reappears in the expected text as "within 2 s", so the two change
        // together.
        ChildProcess client(Client(c.address, {"--join", "abc", "--wait", "2"}), true);
        std::string said = LineMatching(client, "^mirefall: ", 15.0);
        EXPECT_EQ(said, c.says);
        EXPECT_EQ(client.Wait(), 1);
    }
}

// A front and two room servers, each its own process: two rooms made through the front land on
// different servers (a room's name starts with its server's tag), the joiners are sent to the
// server holding their room, and both matches play whole.
TEST(RoomServerMatchTest, TwoMatchesThroughAFrontLandOnBothServersAndPlayWhole) {
    ChildProcess front({MIREFALL_FRONT_EXE, "--port", "0"});
    std::string frontAddress = ListeningAddress(front);
    ASSERT_FALSE(frontAddress.empty());
    std::vector<std::unique_ptr<ChildProcess>> servers;
    for (int i = 0; i < 2; ++i) {
        servers.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{MIREFALL_ROOMS_EXE, "--port", "0", "--front", frontAddress},
            true));
        // Both servers must be registered before the first room is asked for, or the front might
        // have only one to choose from.
        ASSERT_FALSE(LineMatching(*servers.back(), "registered with the front as", 10.0).empty());
    }

    const std::vector<std::string> match = {"--match-seconds", "8", "--wait", "20"};
    auto client = [&](std::vector<std::string> more) {
        more.insert(more.end(), match.begin(), match.end());
        return std::make_unique<ChildProcess>(Client(frontAddress, more));
    };
    std::vector<std::unique_ptr<ChildProcess>> creators, joiners;
    std::vector<std::string> rooms;
    // Each creator's room line is read before the next creator starts, so the first room already
    // exists when the front picks a server for the second.
    for (int i = 0; i < 2; ++i) {
        creators.push_back(client({"--create", "--name", "ana" + std::to_string(i)}));
        rooms.push_back(Text(creators.back()->ReadLine(20.0), "room"));
        ASSERT_GE(rooms.back().size(), 2u);
    }
    // The first two characters are compared as the tag, hence the length check above: names such
    // as 01abc and 02abc would pass, 01abc and 01xyz would not.
    EXPECT_NE(rooms[0].substr(0, 2), rooms[1].substr(0, 2)) << rooms[0] << " " << rooms[1];
    for (int i = 0; i < 2; ++i)
        joiners.push_back(client({"--join", rooms[i], "--name", "bo" + std::to_string(i)}));

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(rooms[i]);
        std::string a = creators[i]->ReadLine(60.0);
        std::string b = joiners[i]->ReadLine(60.0);
        EXPECT_EQ(creators[i]->Wait(), 0) << a;
        EXPECT_EQ(joiners[i]->Wait(), 0) << b;
        for (const std::string* r : {&a, &b}) {
            std::string cause = Text(*r, "endCause");
            EXPECT_TRUE(cause == "time" || cause == "hit points") << *r;
        }
        EXPECT_EQ(Field(a, "hp", "local"), Field(b, "hp", "opponent"));
        EXPECT_EQ(Field(a, "hp", "opponent"), Field(b, "hp", "local"));
    }
}

}  // namespace
