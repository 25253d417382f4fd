// The match over a room connection, two phones in one process on the loopback service: the
// readiness handshake, the named messages and their checks, leaving and disconnection.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/rooms/LoopbackRoomClient.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GameSceneBuilder.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/MatchPlayBuilder.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/PlayersManager.h"
#include "game/net/GamePhotonManager.h"
#include "game/net/GlobalPun.h"
#include "game/net/RoomMatchMessenger.h"
#include "game/net/RoomNetworkTime.h"

namespace {

using namespace Corvane::Gameplay;
using Corvane::Core::CharacterType;
using Corvane::Core::WeaponType;
using Corvane::Gameplay::Scene::GameScene;
using Engine::Rooms::LoopbackRoomClient;
using Engine::Rooms::LoopbackRoomService;
using Engine::Rooms::NetworkConditions;
using Engine::Rooms::Value;

// Shows nothing and records what would be shown. Only the latest confirm callback is kept, and it
// runs when a test calls it, which stands for the player's tap. Before the first message it is
// empty and must not be called.
struct RecordingDialogs final : IMatchDialogs {
    void ShowLoading(bool) override {}
    void ShowMessage(const std::string& title, const std::string& text,
                     std::function<void()> onConfirm) override {
        titles.push_back(title);
        texts.push_back(text);
        confirm = std::move(onConfirm);
    }
    std::vector<std::string> titles, texts;
    std::function<void()> confirm;
};

// One phone: its connection, its readiness listener and its match scene.
struct Phone {
    Phone(LoopbackRoomService& service, const Engine::Clock& clock) : client(service, clock) {}
    // Declared before the time and the messenger, which are built on it: members are destroyed in
    // reverse order, so both go before the connection they use.
    LoopbackRoomClient client;
    GlobalPun* pun = nullptr;
    std::unique_ptr<RoomNetworkTime> time;
    std::unique_ptr<RoomMatchMessenger> messenger;
    Engine::GameObject* root = nullptr;
    MatchPlayLinks* links = nullptr;
    GamePhotonManager* photon = nullptr;
    GhostSpawner* spawner = nullptr;
    GameScene* scene = nullptr;
    RecordingDialogs dialogs;
    bool loading = false;  // the scene transition still shows
    // This flag and the next are set by callbacks that Build installs, so a test can see the step
    // without a real scene change.
    bool wentToMenu = false;
    bool turnedIntoBot = false;
};

class RoomMatchTest : public ::testing::Test {
  protected:
    explicit RoomMatchTest(NetworkConditions conditions = {0.08, 0.03, 0.0, 0.2})
        : service(rt.clock(), conditions, 5) {
        for (auto* p : {&a, &b}) {
            p->client.AttachTo(rt);
            Engine::GameObject* object = Engine::GameObject::Create("GlobalPun");
            // Each phone has its own listener, in place before any room is joined. It can
            // therefore record the other side's readiness before the match scene is able to act on
            // it.
            p->pun = object->AddComponent<GlobalPun>(GlobalPun::Detached{});
            p->pun->SetRoomClient(&p->client);
        }
        GameScene::B = false;
    }
    ~RoomMatchTest() override {
        // The scenes go before the connections they listen to.
        for (auto* p : {&a, &b}) {
            // Both checks are needed: a test may stop before Build, and the readiness test clears
            // its roots itself.
            if (p->messenger) p->messenger->Detach();
            if (p->root) rt.DestroyImmediate(p->root);
            // The listener lives in the runtime, which is declared before the phones and so
            // outlives them. Without this it would keep a pointer to a destroyed connection.
            p->pun->SetRoomClient(nullptr);
        }
        GameScene::B = false;
    }

    // Steps the runtime at 60 frames a second until the condition holds, and reports whether it
    // did within the limit. The default of 20 simulated seconds is at most about 1200 steps.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 20.0) {
        return rt.RunWhile([&] { return !done(); }, maxSeconds, 1.0 / 60.0);
    }

    // Goes stage by stage, since each request needs the one before it to have been answered:
    // connect, create, then join by the name the created room was given.
    void PairInRoom() {
        ASSERT_TRUE(a.client.Connect({.NickName = "ana",
                                      .PlayerProperties = {{"weaponType", Value("TimeLag")},
                                                           {"weaponLevel", Value(int32_t{4})},
                                                           {"characterType", Value("WizKid")}}}));
        // Bo's character is sent as a number and ana's as a name, so that both forms cross the
        // connection. The 7 arrives as Teddy.
        ASSERT_TRUE(b.client.Connect(
            {.NickName = "bo", .PlayerProperties = {{"characterType", Value(int32_t{7})}}}));
        ASSERT_TRUE(RunUntil([&] {
            // Synchronised time is awaited as well, because the ready times the phones exchange
            // are compared with each other.
            return a.client.IsConnectedAndReady() && b.client.IsConnectedAndReady() &&
                   a.client.IsTimeSynced() && b.client.IsTimeSynced();
        }));
        ASSERT_TRUE(a.client.CreateRoom(
            {.CustomRoomProperties = {{"creationTimestamp", Value(int32_t{31337})}}}));
        ASSERT_TRUE(RunUntil([&] { return a.client.InRoom(); }));
        ASSERT_TRUE(b.client.JoinRoom(a.client.CurrentRoom()->Name));
        // Both sides are checked, as the news of the join can reach the two phones at different
        // moments.
        ASSERT_TRUE(RunUntil(
            [&] { return b.client.InRoom() && a.client.CurrentRoom()->PlayerCount() == 2; }));
    }

    // Wires one phone's match scene. The scene keeps plain pointers to the time and the messenger,
    // so they are made first, and a second Build for the same phone must come after its old root
    // is destroyed.
    void Build(Phone& p) {
        rt.BeginBatch();
        p.time = std::make_unique<RoomNetworkTime>(p.client);
        p.messenger = std::make_unique<RoomMatchMessenger>(p.client);
        GameSceneOptions options;
        options.startLocally = false;
        options.networkTime = p.time.get();
        LanePatternCatalogue catalogue;
        for (int i = 0; i < 6; ++i)
            catalogue.allPatternsInfos.push_back({"P" + std::to_string(i), "", 0, 1});
        options.patternCatalogue = [catalogue] { return catalogue; };
        p.root = GameSceneBuilder::Build(options, BoardData{});
        MatchPlayOptions play;
        play.networkTime = p.time.get();
        play.networkSender = p.messenger.get();
        p.links = MatchPlayBuilder::AddTo(p.root, play);
        // AddTo needs the messenger as its sender, while the router exists only once AddTo has
        // made the links. The two are therefore joined in two steps.
        p.messenger->SetRouter(&p.links->Router());
        p.photon = p.root->AddComponent<GamePhotonManager>();
        p.photon->session = &p.links->session;
        p.photon->networkTime = p.time.get();
        p.photon->dialogs = &p.dialogs;
        // Gives the manager access to readiness that arrived before this scene existed or while it
        // was loading.
        p.photon->globalPun = p.pun;
        p.photon->SetRoomClient(&p.client);
        p.photon->loadMenuScene = [&p] { p.wentToMenu = true; };
        p.photon->onTurnedIntoBotMatch = [&p] { p.turnedIntoBot = true; };
        Phone* self = &p;
        // The callback looks up the manager when it is called and not now. The phone it points to
        // is a member of the fixture and outlasts the scene.
        p.links->endSequence->leaveRoom = [self] { self->photon->LeaveRoom(); };
        p.scene = p.root->GetComponent<GameScene>();
        // Reads the flag at each call, so a test can end the transition later by clearing it.
        p.scene->sceneLoadingTransitionActive = [self] { return self->loading; };
        p.spawner = p.root->GetComponent<GhostSpawner>();
        rt.EndBatch();
    }

    void StartMatch() {
        PairInRoom();
        Build(a);
        Build(b);
        // Waits for both scenes, because the delay on the connection can let one start before the
        // other.
        ASSERT_TRUE(RunUntil([&] { return a.scene->GameOngoing() && b.scene->GameOngoing(); }));
    }

    Engine::TemporarySettings settings;
    // The order of these members matters: the service needs the runtime's clock, and the phones
    // need both. Destruction runs the other way round.
    Engine::Runtime rt;
    LoopbackRoomService service;
    Phone a{service, rt.clock()};
    Phone b{service, rt.clock()};
};

// Each phone's own ready time must be the other's opponent time, bit for bit enough to give the
// same seed, or the two boards would differ. Spawning starts 3 seconds after the later time: ready
// at 10.0 and 11.5, both phones start at 14.5.
void ExpectSameStart(const Phone& x, const Phone& y) {
    EXPECT_DOUBLE_EQ(x.spawner->LocalPlayerReadyTime, y.spawner->OpponentReadyTime);
    EXPECT_DOUBLE_EQ(x.spawner->OpponentReadyTime, y.spawner->LocalPlayerReadyTime);
    EXPECT_EQ(GhostSpawner::SeedFromReadyTime(x.spawner->LocalPlayerReadyTime),
              GhostSpawner::SeedFromReadyTime(y.spawner->OpponentReadyTime));
    EXPECT_DOUBLE_EQ(x.spawner->SpawnStartTime(), y.spawner->SpawnStartTime());
    EXPECT_DOUBLE_EQ(x.spawner->SpawnStartTime(),
                     std::max(x.spawner->LocalPlayerReadyTime, x.spawner->OpponentReadyTime) + 3.0);
}

// Plays the handshake twice in one fixture with the roles swapped, so the result cannot hang on
// which phone made the room.
TEST_F(RoomMatchTest, ReadinessThatArrivesWhileTheSceneLoadsIsHonouredInEitherOrder) {
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "ana ready first" : "bo ready first");
        PairInRoom();
        Phone& early = aFirst ? a : b;
        Phone& late = aFirst ? b : a;
        // Set before Build, so that the late phone never gets a frame in which it could report
        // itself ready.
        late.loading = true;
        Build(a);
        Build(b);
        ASSERT_TRUE(RunUntil([&] { return late.pun->OpponentReady; }));
        // The event came in while the late phone still showed its transition.
        EXPECT_FALSE(late.photon->SelfReadyAtScene());
        EXPECT_TRUE(early.photon->WaitingForOpponent());
        EXPECT_FALSE(early.scene->GameOngoing());
        // Holding the late phone for 1.5 seconds leaves a margin over the gap of more than 1
        // second that is checked below.
        rt.Simulate(1.5, 1.0 / 60.0);
        late.loading = false;
        ASSERT_TRUE(RunUntil([&] { return a.scene->GameOngoing() && b.scene->GameOngoing(); }));
        ExpectSameStart(a, b);
        EXPECT_GT(late.spawner->LocalPlayerReadyTime, early.spawner->LocalPlayerReadyTime + 1.0);
        EXPECT_FALSE(GameScene::B);
        // Each side's loadout comes from the other's properties.
        EXPECT_EQ(b.photon->OpponentLoadout().weaponType, WeaponType::TimeLag);
        EXPECT_EQ(b.photon->OpponentLoadout().weaponLevel, 4);
        EXPECT_EQ(b.photon->OpponentLoadout().name, "ana");
        EXPECT_EQ(a.photon->OpponentLoadout().characterType, CharacterType::Teddy);
        EXPECT_EQ(a.photon->LocalLoadout().characterType, CharacterType::WizKid);

        // Puts both phones back to their state before pairing. The root is nulled so that the
        // destructor does not destroy it again, and the listener is reset because a readiness flag
        // left over from the first round would satisfy the wait in the second at once.
        for (auto* p : {&a, &b}) {
            p->messenger->Detach();
            rt.DestroyImmediate(p->root);
            p->root = nullptr;
            p->client.Disconnect();
            p->pun->ResetAllGlobalVar();
        }
        // The next round connects again, so both clients must have finished disconnecting first.
        ASSERT_TRUE(RunUntil([&] {
            return a.client.State() == Engine::Rooms::ClientState::Disconnected &&
                   b.client.State() == Engine::Rooms::ClientState::Disconnected;
        }));
    }
}

TEST_F(RoomMatchTest, NamedMessagesReachTheHandlerOnTheOtherPhone) {
    StartMatch();
    // A hit on ana's barrier travels as her new hit points.
    a.links->players->OnLocalBarrierDamaged(true);
    // The sender's own value drops from 3 to 2 at once; the other phone follows only when the
    // message has crossed the connection.
    EXPECT_EQ(a.links->players->GetLocalPlayerHp(), 2);
    ASSERT_TRUE(RunUntil([&] { return b.links->players->GetOpponentPlayerHp() == 2; }, 2.0));
    EXPECT_EQ(b.messenger->ReceivedFromOpponent("UpdateOpponentHp"), 1);
    EXPECT_EQ(a.messenger->SentCount("UpdateOpponentHp"), 1);
    // Ana's own report is not bo's hit points.
    EXPECT_EQ(a.links->players->GetOpponentPlayerHp(), 3);
}

// A message has to match in component, name and argument types. Each of the three sent here breaks
// one of these, and each is counted as dropped.
TEST_F(RoomMatchTest, MessagesForAnotherComponentOrWithOtherTypesAreDropped) {
    StartMatch();
    Engine::LogCapture log;
    // Sent by hand past the messenger: the right name at the wrong component, a wider integer,
    // and a name that is no match message.
    b.client.SendRpc("PlayerBehaviour", "UpdateOpponentHp", {Value(int16_t{0})},
                     Engine::Rooms::ReceiverGroup::Others);
    // The component and name are right, but the value is 64 bits wide where the handler takes 16.
    // It is refused, not narrowed, even though 0 would fit.
    b.client.SendRpc("PlayersManager", "UpdateOpponentHp", {Value(int64_t{0})},
                     Engine::Rooms::ReceiverGroup::Others);
    b.client.SendRpc("PlayersManager", "GiveMeTheWin", {}, Engine::Rooms::ReceiverGroup::Others);
    // Runs for a fixed time, since there is no change to wait for: the point is that nothing
    // happens.
    rt.Simulate(1.0, 1.0 / 60.0);
    EXPECT_EQ(a.messenger->Dropped(), 3);
    EXPECT_EQ(a.links->players->GetOpponentPlayerHp(), 3);
    EXPECT_TRUE(a.scene->GameOngoing());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "it belongs to PlayersManager"));
}

TEST_F(RoomMatchTest, OpponentLeavingMidMatchIsAWinByDisconnection) {
    StartMatch();
    b.client.Disconnect();
    ASSERT_TRUE(RunUntil([&] { return !a.scene->GameOngoing(); }, 3.0));
    EXPECT_TRUE(a.scene->OpponentDc());
    // The departed opponent's hit points are set to 0, and the end sequence runs exactly once.
    EXPECT_EQ(a.links->players->GetOpponentPlayerHp(), 0);
    EXPECT_EQ(a.links->endSequence->EndCount(), 1);
    rt.Simulate(0.5, 1.0 / 60.0);
    // The result goes up (here without a web client, so it fails on the usual road) and the
    // phone leaves the service.
    EXPECT_EQ(a.links->endSequence->UploadAttempts(), 1);
    EXPECT_FALSE(a.client.IsConnected());
}

// Losing one's own connection is not a result: the match stops without the end sequence, so
// nothing is uploaded. Compare the test above, where the other side goes and the sequence runs.
TEST_F(RoomMatchTest, LostConnectionEndsTheMatchWithoutUploadThenTheMenu) {
    StartMatch();
    service.CutConnection(a.client.peerId(), 1.0, 1.0);
    ASSERT_TRUE(RunUntil([&] { return !a.scene->GameOngoing(); }, 5.0));
    EXPECT_EQ(a.links->endSequence->EndCount(), 0);
    // Two more seconds give a late upload or a second dialog the time to show up before both are
    // counted.
    rt.Simulate(2.0, 1.0 / 60.0);
    EXPECT_EQ(a.links->endSequence->UploadAttempts(), 0);
    ASSERT_EQ(a.dialogs.titles.size(), 1u);
    EXPECT_EQ(a.dialogs.titles[0], "InGame/InGameDcHeader");
    EXPECT_EQ(a.dialogs.texts[0], "InGame/InGameDcMsg");
    EXPECT_FALSE(a.wentToMenu);
    // The menu is reached only through the confirmation, not by the loss of the connection itself.
    a.dialogs.confirm();
    EXPECT_TRUE(a.wentToMenu);
    // The other phone wins by disconnection once the service notices.
    ASSERT_TRUE(RunUntil([&] { return b.scene->OpponentDc(); }, 5.0));
}

TEST_F(RoomMatchTest, RoomEmptyingDuringTheHandshakeTurnsIntoABotMatch) {
    PairInRoom();
    // Bo's transition never ends, so he never reports ready and ana is still waiting when he
    // leaves.
    b.loading = true;
    Build(a);
    Build(b);
    rt.Simulate(1.0, 1.0 / 60.0);
    ASSERT_TRUE(a.photon->WaitingForOpponent());
    b.client.Disconnect();
    ASSERT_TRUE(RunUntil([&] { return a.scene->GameOngoing(); }, 3.0));
    EXPECT_TRUE(GameScene::B);
    EXPECT_TRUE(a.turnedIntoBot);
    // The match had not begun, so his leaving is no win by disconnection; a bot takes his place.
    EXPECT_FALSE(a.scene->OpponentDc());
    // The stamp is the one ana's room was created with and 4 is her weapon level, so the same draw
    // can be repeated here to know the bot.
    PlayerLoadout bot = GamePhotonManager::DrawBotLoadout(31337, 4);
    EXPECT_EQ(a.photon->OpponentLoadout().weaponType, bot.weaponType);
    EXPECT_EQ(a.photon->OpponentLoadout().weaponLevel, bot.weaponLevel);
    double gap = a.spawner->LocalPlayerReadyTime - a.spawner->OpponentReadyTime;
    EXPECT_TRUE(gap == 1.0 || gap == 2.0 || gap == 3.0) << gap;
}

// Here it is ana's own connection that goes during the handshake. The wait must end with the
// disconnection message, and without the bot match that follows when only the opponent leaves.
TEST_F(RoomMatchTest, LostConnectionDuringTheHandshakeDoesNotWaitForEver) {
    PairInRoom();
    b.loading = true;
    Build(a);
    Build(b);
    rt.Simulate(0.5, 1.0 / 60.0);
    service.CutConnection(a.client.peerId(), 1.0, 1.0);
    ASSERT_TRUE(RunUntil([&] { return !a.photon->WaitingForOpponent(); }, 5.0));
    EXPECT_FALSE(a.scene->GameOngoing());
    EXPECT_FALSE(a.photon->Commenced());
    ASSERT_EQ(a.dialogs.titles.size(), 1u);
    EXPECT_EQ(a.dialogs.titles[0], "InGame/InGameDcHeader");
}

// Typed values become text first, so numbers and names go through the same readers: the integer 7
// is read as "7" and gives Teddy, and the 8-bit 3 gives level 3.
TEST(RoomPropertiesTest, TypedPropertiesReadAsTheirTexts) {
    Engine::Rooms::Properties props{{"characterType", Value(int32_t{7})},
                                    {"weaponType", Value("QuantumFreeze")},
                                    {"weaponLevel", Value(uint8_t{3})},
                                    {"trophy", Value(true)}};
    PhotonProperties texts = PhotonHashtableHelper::FromRoomProperties(props);
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerCharacterType(texts), CharacterType::Teddy);
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerWeaponType(texts), WeaponType::QuantumFreeze);
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerWeaponLevel(texts), 3);
    EXPECT_EQ(PhotonHashtableHelper::GetPlayerTrophies(texts), 1);  // "True" is no number
}

}  // namespace
