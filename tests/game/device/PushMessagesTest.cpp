// Push messages end to end: the device's token is registered with the web service, the
// operator sends a message with a deep link and one without, and the running client receives
// both through the push channel and stores or deletes the deep link.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/device/PushChannel.h"
#include "services/web/TelemetryOperator.h"
#include "tests/game/device/DeviceRig.h"
#include "tests/services/web/WebHarness.h"

using Corvane::SDK::FirebaseManager;
using Corvane::SDK::PushChannel;
using Services::Web::TelemetryOperator;

namespace {

class PushMessagesTest : public DeviceRig::DeviceTest {};

TEST_F(PushMessagesTest, AMessageWithAndWithoutADeepLinkReachesTheRunningClient) {
    Services::Web::Testing::WebHarness web(Services::Store::Testing::StoreKind::Sqlite);
    ASSERT_TRUE(web.ok()) << web.error();
    Online("http://127.0.0.1:" + std::to_string(web.port()));
    const std::string gameToken = web.Register("push-player");
    const int64_t account = web.AccountId(gameToken);
    Engine::PlayerPrefs::SetString("Token", gameToken);
    FirebaseManager::Initialize();
    const std::string fcm = Engine::PlayerPrefs::GetString("FCMToken");

    // Before the token is registered the operator has nowhere to send to.
    auto refused = TelemetryOperator::SendPush(web.db(), account, "hi", "", "", web.now());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "account " + std::to_string(account) + " has no push token");
    ASSERT_EQ(web.Call("/link_firebase_messaging", gameToken, {{"fcmId", fcm}}).status(), 200);

    auto* object = Engine::GameObject::Create("Push");
    auto* channel = object->AddComponent<PushChannel>();
    channel->waitSeconds = 0;
    channel->pollInterval = 0.5;
    channel->virtualPollInterval = 0.5;

    ASSERT_TRUE(TelemetryOperator::SendPush(web.db(), account, "Your chest is open",
                                            "mirefall://chest/1", "", web.now())
                    .ok);
    ASSERT_TRUE(Until([&] { return channel->received() == 1; }));
    EXPECT_EQ(channel->lastBody(), "Your chest is open");
    EXPECT_EQ(Engine::PlayerPrefs::GetString("FirebaseDeepLink"), "mirefall://chest/1");

    ASSERT_TRUE(
        TelemetryOperator::SendPush(web.db(), account, "See you in the arena", "", "", web.now())
            .ok);
    ASSERT_TRUE(Until([&] { return channel->received() == 2; }));
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("FirebaseDeepLink"));
    // Each message is handed out once.
    RunFor(3.0);
    EXPECT_EQ(channel->received(), 2);
}

}  // namespace
