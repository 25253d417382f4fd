// The on-disk buffer of analytics events: kept across restarts, capped by dropping the oldest.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/settings/TemporarySettings.h"
#include "game/telemetry/AnalyticsBuffer.h"

using Corvane::Logging::AnalyticsBuffer;
using Corvane::Logging::AnalyticsEvent;

namespace {

// Exercises a disk-backed queue of events through pushing, reloading, overflow and removal of a
// sent batch. A buffer is bound to a file and a byte limit; each pushed event becomes one line of
// text, and a second buffer on the same path reads the lines back with Load. Stored events carry a
// sequence number, which lets a sender take the oldest ones and later remove them up to the last
// one sent. The events made here differ in name alone, so the size of one line can serve as the
// unit of the cap.
AnalyticsEvent Named(const std::string& name) {
    AnalyticsEvent e;
    e.name = name;
    e.time = 1'700'000'000;
    return e;
}

TEST(AnalyticsBufferTest, KeepsEventsAcrossARestart) {
    Engine::TemporarySettings folder;
    // The test does not create the analytics folder, so the buffer has to do so before its first
    // write.
    const auto file = folder.folder() / "analytics" / "pending.jsonl";
    {
        // The inner scope ends this buffer's life before the second one opens the file, as a
        // restart would.
        AnalyticsBuffer buffer(file, 64 * 1024);
        buffer.Push(Named("a"));
        buffer.Push(Named("b"));
    }
    AnalyticsBuffer again(file, 64 * 1024);
    again.Load();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again.Oldest(1)[0].line.find("\"name\":\"a\""), std::string::npos);
}

TEST(AnalyticsBufferTest, TheCapDropsTheOldestFirst) {
    Engine::TemporarySettings folder;
    const auto file = folder.folder() / "pending.jsonl";
    // The added 1 is the newline after each line. The names e00 to e07 are equally long and the
    // time is fixed, so the lines are all the same size and the cap holds exactly five.
    const size_t lineBytes = AnalyticsBuffer::ToLine(Named("e00")).size() + 1;
    AnalyticsBuffer buffer(file, lineBytes * 5);
    for (int i = 0; i < 8; ++i)
        buffer.Push(Named("e0" + std::to_string(i)));
    // Eight pushed with room for five: e00, e01 and e02 go, and e03 becomes the oldest.
    EXPECT_EQ(buffer.size(), 5u);
    EXPECT_EQ(buffer.dropped(), 3u);
    EXPECT_LE(buffer.bytes(), lineBytes * 5);
    EXPECT_NE(buffer.Oldest(1)[0].line.find("e03"), std::string::npos);
    // The file holds exactly what is kept.
    AnalyticsBuffer reread(file, lineBytes * 5);
    reread.Load();
    EXPECT_EQ(reread.size(), 5u);
    EXPECT_LE(std::filesystem::file_size(file), lineBytes * 5);
}

TEST(AnalyticsBufferTest, ABatchInFlightIsRemovedExactlyEvenAfterDrops) {
    Engine::TemporarySettings folder;
    const size_t lineBytes = AnalyticsBuffer::ToLine(Named("e0")).size() + 1;
    AnalyticsBuffer buffer(folder.folder() / "pending.jsonl", lineBytes * 3);
    for (int i = 0; i < 3; ++i)
        buffer.Push(Named("e" + std::to_string(i)));
    auto batch = buffer.Oldest(2);  // e0, e1 sent
    buffer.Push(Named("e3"));       // e0 dropped meanwhile
    // Removal goes by sequence number, not by count. With e0 already dropped, taking two from the
    // front would lose e1 and the unsent e2; going through the number of e1 removes just e1 and
    // leaves e2 and e3.
    buffer.RemoveThrough(batch.back().seq);
    ASSERT_EQ(buffer.size(), 2u);
    EXPECT_NE(buffer.Oldest(1)[0].line.find("e2"), std::string::npos);
}

TEST(AnalyticsBufferTest, UnreadableLinesAreSkipped) {
    Engine::TemporarySettings folder;
    const auto file = folder.folder() / "pending.jsonl";
    // After the good line come a broken object and a line that is valid JSON but an array, not an
    // object. Neither may stop the load or count as an event.
    std::ofstream(file) << AnalyticsBuffer::ToLine(Named("good")) << "\n{broken\n[1]\n";
    AnalyticsBuffer buffer(file, 64 * 1024);
    buffer.Load();
    EXPECT_EQ(buffer.size(), 1u);
}

}  // namespace
