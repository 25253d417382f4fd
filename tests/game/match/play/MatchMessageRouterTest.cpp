/*
 * Checks how match messages reach their handlers. A handler is registered under a name with its
 * argument types; Dispatch looks up the name, compares the arguments, and passes them on with the
 * message's stamp, or drops the message with a warning and returns false. LocalMessageSender feeds
 * the same router, so what is sent to all runs here as well.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/match/play/LocalMessageSender.h"
#include "game/match/play/MatchMessageRouter.h"

using namespace Corvane::Gameplay;

namespace {

struct RouterFixture : ::testing::Test {
    MatchMessageRouter router;
    std::vector<int16_t> received;
    MessageInfo lastInfo;
    void SetUp() override {
        router.Register("UpdateOpponentHp", {MatchMessageRouter::ArgType<int16_t>()},
                        [this](const std::vector<MessageArg>& args, const MessageInfo& info) {
                            // Relies on Dispatch having checked the arguments: std::get throws
                            // when the variant holds another type.
                            received.push_back(std::get<int16_t>(args[0]));
                            lastInfo = info;
                        });
    }
};

TEST_F(RouterFixture, DeliversByNameWithTheStamp) {
    EXPECT_TRUE(router.Dispatch({"UpdateOpponentHp", {int16_t{2}}}, {true, false, 4000}));
    EXPECT_EQ(received, std::vector<int16_t>{2});
    // Stamps are in milliseconds, so 4000 reads as 4.0 s.
    EXPECT_DOUBLE_EQ(lastInfo.SentTimeSeconds(), 4.0);
}

TEST_F(RouterFixture, DropsUnknownNamesAndArgumentsThatDoNotFit) {
    Engine::LogCapture log;
    EXPECT_FALSE(router.Dispatch({"NoSuchHandler", {}}, {}));
    EXPECT_FALSE(router.Dispatch({"UpdateOpponentHp", {}}, {}));
    EXPECT_FALSE(router.Dispatch({"UpdateOpponentHp", {true}}, {}));
    EXPECT_FALSE(router.Dispatch({"UpdateOpponentHp", {int16_t{1}, int16_t{2}}}, {}));
    EXPECT_TRUE(received.empty());
    // Three drops: no argument, a bool in place of the int16_t, and one argument too many.
    EXPECT_EQ(log.Count("Match message with unexpected arguments dropped: UpdateOpponentHp"), 3);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "Match message without handler dropped: NoSuchHandler"));
}

TEST_F(RouterFixture, StampsReadUnsignedSoTheWrapStaysForward) {
    // -1 read as unsigned 32 bits is 4294967295 ms, not a time before zero.
    MessageInfo info{true, false, -1};
    EXPECT_DOUBLE_EQ(info.SentTimeSeconds(), 4294967.295);
}

TEST_F(RouterFixture, LocalSenderRunsMessagesToAllHereAndKeepsOthersAway) {
    LocalMessageSender sender(router, [] { return 1234; });
    sender.Send({"UpdateOpponentHp", {int16_t{1}}}, MessageTarget::Others);
    EXPECT_TRUE(received.empty());
    sender.Send({"UpdateOpponentHp", {int16_t{0}}}, MessageTarget::All);
    EXPECT_EQ(received, std::vector<int16_t>{0});
    EXPECT_TRUE(lastInfo.hasSender && lastInfo.senderIsLocal);
    EXPECT_EQ(lastInfo.serverTimestamp, 1234);
    // The message to others counts as sent although no handler ran for it here.
    EXPECT_EQ(sender.CountSent("UpdateOpponentHp"), 2);
}

TEST_F(RouterFixture, AHandlerMayUnregisterItselfWhileRunning) {
    router.Register("Once", {}, [this](const std::vector<MessageArg>&, const MessageInfo&) {
        // This removes the entry whose handler is running, and Dispatch still has to finish and
        // return true.
        router.Unregister("Once");
    });
    EXPECT_TRUE(router.Dispatch({"Once", {}}, {}));
    EXPECT_FALSE(router.Has("Once"));
}

}  // namespace
