// A room match between two client processes through a room server on loopback, each phone
// recording its side; both records are then played again in another process, as the web
// service plays an upload, and must end as each phone saw its match end. The two sides mirror
// each other, and the opponent's messages came in late by the network's lag.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "common/replay/RecordCodec.h"
#include "common/replay/ResultCheck.h"
#include "tests/integration/net/ChildProcess.h"

namespace {

using namespace Mirefall::Replay;

std::optional<MatchRecord> ReadRecord(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto record = RecordCodec::Decode(bytes, error);
    EXPECT_TRUE(record) << file << ": " << error;
    return record;
}

// The match clock (ms) at a frame, as the record's clock fixes give it.
uint32_t ClockAt(const RoomSide& room, uint32_t frame) {
    const ClockFix* base = nullptr;
    for (const ClockFix& fix : room.clock)
        if (fix.frame <= frame) base = &fix;
    if (!base) return 0;
    return base->serverMs + static_cast<uint32_t>((uint64_t{frame - base->frame} * 1000 + 30) / 60);
}

TEST(RoomRecordsAcrossProcesses, BothSidesReplayAsTheirPhonesPlayedThem) {
    char pattern[] = "/tmp/mirefall-room-records-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;

    ChildProcess server({MIREFALL_ROOMS_EXE, "--port", "0"});
    ASSERT_TRUE(server.Started());
    std::smatch m;
    std::string ready = server.ReadLine(10.0);
    ASSERT_TRUE(std::regex_search(ready, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
        << ready;
    const std::string address = "127.0.0.1:" + std::string(m[1]);
    auto client = [&](std::vector<std::string> role, const char* name, const char* seed) {
        std::vector<std::string> args = {MIREFALL_CLIENT_EXE, "--headless", "--autoplay",
                                         "--room-server", address};
        args.insert(args.end(), role.begin(), role.end());
        args.insert(args.end(), {"--name", name, "--seed", seed, "--match-seconds", "15", "--wait",
                                 "20", "--record-dir", dir.string()});
        return args;
    };
    ChildProcess creator(client({"--create"}, "ana", "5"));
    ASSERT_TRUE(creator.Started());
    std::string roomLine = creator.ReadLine(20.0);
    ASSERT_TRUE(std::regex_search(roomLine, m, std::regex("\"room\": \"([^\"]+)\""))) << roomLine;
    ChildProcess joiner(client({"--join", m[1]}, "bo", "6"));
    ASSERT_TRUE(joiner.Started());
    const std::string a = creator.ReadLine(90.0), b = joiner.ReadLine(90.0);
    EXPECT_EQ(creator.Wait(), 0) << a;
    EXPECT_EQ(joiner.Wait(), 0) << b;
    server.Stop();
    server.Wait();

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    auto ana = ReadRecord(files[0]), bo = ReadRecord(files[1]);
    ASSERT_TRUE(ana && bo);
    for (const MatchRecord* r : {&*ana, &*bo}) {
        ASSERT_TRUE(r->roomMatch && r->room && r->outcome);
        EXPECT_TRUE(r->outcome->endCause == EndCause::HitPoints ||
                    r->outcome->endCause == EndCause::Time);
        EXPECT_LT(RecordCodec::Encode(*r).size(), 8u * 1024);
    }
    // One side's view of the match is the other's turned round.
    EXPECT_TRUE(ResultCheck::RoomMatch(*ana->outcome, *bo->outcome).accepted)
        << ana->outcome->ToJson() << " against " << bo->outcome->ToJson();
    ASSERT_EQ(ana->room->others.size(), 1u);
    EXPECT_EQ(ana->room->others[0].properties, bo->room->local.properties);
    EXPECT_EQ(ana->room->roomName, bo->room->roomName);
    // The opponent's shots came over the network, each one late by its trip.
    int shots = 0, late = 0;
    for (const RoomInput& in : ana->room->inputs) {
        if (in.method != "OpponentAttackGhostRPC") continue;
        ++shots;
        if (static_cast<int32_t>(ClockAt(*ana->room, in.frame) - static_cast<uint32_t>(in.stamp)) >
            0)
            ++late;
    }
    EXPECT_GT(shots, 3);
    EXPECT_GT(late, shots / 2);

    // Played again in another process, both end as recorded.
    ChildProcess verify({MIREFALL_VERIFY_EXE, dir.string()});
    ASSERT_TRUE(verify.Started());
    const std::string report = verify.ReadLine(120.0);
    EXPECT_EQ(verify.Wait(), 0) << report;
    EXPECT_NE(report.find("\"same\": 2, \"differing\": 0"), std::string::npos) << report;
    std::filesystem::remove_all(dir);
}

}  // namespace
