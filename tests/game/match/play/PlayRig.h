/*
 * Gives the tests a match that is already running when the constructor returns: objects created,
 * pointers linked, handlers registered and one frame run. Fakes store what they are asked to do
 * and act no further, so a test reads their lists or calls a stored callback to play the other
 * party. Messages go out through a sender that feeds the rig's own router, while those of the
 * other phone are dispatched by the test. What differs between tests, such as the upload client,
 * leaveRoom and the bot flag, is set after construction.
 */
#pragma once
// A match scene's play components on one root object, wired to fakes of the board, the web
// client and the dialogs, driven by the real frame loop on the virtual clock.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/board/GameScene.h"
#include "game/match/play/BlackHoleMachine.h"
#include "game/match/play/ComboBar.h"
#include "game/match/play/ComboGhostSender.h"
#include "game/match/play/ComboManager.h"
#include "game/match/play/GameSceneSession.h"
#include "game/match/play/GameStartTimer.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/InGameTimer.h"
#include "game/match/play/LocalMessageSender.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/play/StunnerMachine.h"

namespace PlayTest {

using namespace Corvane::Gameplay;

// Records effects and sweeps in call order without touching ghosts, so a test can check lanes and
// timing by index.
struct FakeLanes final : IBoardLanes {
    struct Effect {
        int lane;
        bool local;
        float multiplier;
        float duration;
    };
    struct Sweep {
        int lane;
        bool local;
        float delay;
        float perStep;
    };
    // With 4 lanes a machine covers two; a test that needs another number sets it before the
    // machine is set up.
    int lanes = 4;
    int localGhosts = 0;  // untargeted local-side ghosts on the board
    std::vector<Effect> effects;
    std::vector<Sweep> sweeps;
    int MaxLanes() const override { return lanes; }
    // The last float is left unnamed and is not recorded.
    void ApplyMovementEffectToAll(int lane, bool local, float m, float d, float) override {
        effects.push_back({lane, local, m, d});
    }
    bool DestroyAllGhostsFromLane(int lane, bool local, float delay, float perStep) override {
        sweeps.push_back({lane, local, delay, perStep});
        return true;
    }
    // The opponent's side reads 0 whatever localGhosts holds.
    int TotalNumberOfGhosts(bool fromLocalPlayer) const override {
        return fromLocalPlayer ? localGhosts : 0;
    }
};

struct FakeAnalytics final : IMatchAnalytics {
    std::vector<int> ghostsAtEnd;
    std::vector<int> wins, losses;
    struct Completion {
        bool win;
        int occultDestroy, occultDestroyed;
        // The defaulted comparison checks all three fields, so a test can compare a whole report
        // at once.
        bool operator==(const Completion&) const = default;
    };
    std::vector<Completion> completions;
    void GhostReachesEnd(int otherGhostBalance) override {
        ghostsAtEnd.push_back(otherGhostBalance);
    }
    void WinAgainstBot(int playerLifeRemaining) override { wins.push_back(playerLifeRemaining); }
    void LoseAgainstBot(int botLifeRemaining) override { losses.push_back(botLifeRemaining); }
    void GameplayCompletion(bool win, int occultDestroy, int occultDestroyed) override {
        completions.push_back({win, occultDestroy, occultDestroyed});
    }
};

// Keeps the two ways in apart: combos holds requests by count and side, calls holds amounts that
// came with a message's stamp.
struct FakeSpawner final : IGhostSendOverReceiver {
    struct Call {
        uint8_t amount;
        MessageInfo info;
    };
    std::vector<std::pair<int, bool>> combos;  // (count, isLocalPlayer) asked to send
    std::vector<Call> calls;
    void SpawnGhostAfterCombo(int count, bool isLocalPlayer) override {
        combos.emplace_back(count, isLocalPlayer);
    }
    void GhostSendOverBehaviour(uint8_t amount, const MessageInfo& info) override {
        calls.push_back({amount, info});
    }
};

struct FakeDialogs final : IMatchDialogs {
    int loadingShown = 0;
    int loadingHidden = 0;
    std::vector<std::pair<std::string, std::string>> messages;
    // Holds the newest message's callback, and calling it stands for pressing confirm. It is empty
    // until a message is shown, and an empty std::function throws when called.
    std::function<void()> lastConfirm;
    // The conditional picks one of the two counters itself, not a copy, so the increment lands in
    // the member.
    void ShowLoading(bool shown) override { ++(shown ? loadingShown : loadingHidden); }
    void ShowMessage(const std::string& title, const std::string& text,
                     std::function<void()> onConfirm) override {
        messages.emplace_back(title, text);
        lastConfirm = std::move(onConfirm);
    }
};

// Gives no answer by itself: the upload stays open until the test calls success, failed or retry.
// Every request is kept, but the callbacks are those of the latest one.
struct FakeUploadClient final : IScoreUploadClient {
    std::vector<ScoreUploadRequest> requests;
    std::function<void(const ScoreUploadResult&)> success, failed;
    std::function<void()> retry;
    void UploadScore(const ScoreUploadRequest& request,
                     std::function<void(const ScoreUploadResult&)> s,
                     std::function<void(const ScoreUploadResult&)> f,
                     std::function<void()> r) override {
        requests.push_back(request);
        success = std::move(s);
        failed = std::move(f);
        retry = std::move(r);
    }
};

struct FakeBot final : IBotLearning {
    std::vector<bool> learned;
    int saves = 0;
    void TempAiBehaviourFakeLearn(bool combo) override { learned.push_back(combo); }
    void SaveTempAiBehaviourFakeLearn() override { ++saves; }
};

// One gate with its two slots and machines, under `parent`.
inline OccultGate* MakeGate(Engine::GameObject* parent, const std::string& name) {
    // Slots and machines are all children of the gate object at first; a machine reaches its slot
    // when SetupOccultMachine runs.
    auto* object = Engine::GameObject::Create(name, parent);
    auto* gate = object->AddComponent<OccultGate>();
    gate->leftOccultSpawnTransform = &Engine::GameObject::Create("Left", object)->transform();
    gate->rightOccultSpawnTransform = &Engine::GameObject::Create("Right", object)->transform();
    gate->stunnerOccultTransform =
        Engine::GameObject::Create("Stunner", object)->AddComponent<StunnerMachine>();
    gate->blackHoleOccultTransform =
        Engine::GameObject::Create("BlackHole", object)->AddComponent<BlackHoleMachine>();
    return gate;
}

struct PlayRig {
    // Declared before the runtime, so it is constructed first and destroyed after it.
    Engine::TemporarySettings settings;
    Engine::Runtime runtime;
    GameSceneSession session;
    FakeLanes lanes;
    FakeSpawner spawner;
    FakeBot bot;
    FakeDialogs dialogs;
    FakeAnalytics analytics;
    // Has to stay above sender, which is constructed from it.
    MatchMessageRouter router;
    // Stamps are virtual time in whole milliseconds, so 1.5 s gives 1500.
    LocalMessageSender sender{
        router, [] { return static_cast<int32_t>(Engine::Time::timeAsDouble() * 1000.0); }};
    ComboGhostSender comboSender;

    // Plain pointers filled by the constructor; the rig does not delete them.
    Engine::GameObject* root = nullptr;
    Scene::GameScene* scene = nullptr;
    PlayersManager* players = nullptr;
    OccultGateManager* gates = nullptr;
    MatchEndSequence* end = nullptr;
    UI::GameUiManager* ui = nullptr;
    UI::GameStartTimer* startTimer = nullptr;
    UI::InGameTimer* clock = nullptr;
    UI::ComboBar* comboBar = nullptr;
    ComboManager* localCombo = nullptr;
    ComboManager* opponentCombo = nullptr;

    explicit PlayRig(bool withDialogs = true) {
        // The flag is static, so a value left by earlier code would otherwise reach this match.
        Scene::GameScene::B = false;
        // Creation and linking stay between BeginBatch and EndBatch; a new component or link
        // belongs in here, ahead of the first frame.
        runtime.BeginBatch();
        root = Engine::GameObject::Create("Match");
        scene = root->AddComponent<Scene::GameScene>();
        session.SetScene(scene);
        // The match counts as running from the start, so a test can see Ongoing turn false at the
        // end.
        scene->SetGameOngoing(true);
        players = root->AddComponent<PlayersManager>();
        gates = root->AddComponent<OccultGateManager>();
        end = root->AddComponent<MatchEndSequence>();
        ui = root->AddComponent<UI::GameUiManager>();
        startTimer = root->AddComponent<UI::GameStartTimer>();
        clock = root->AddComponent<UI::InGameTimer>();
        comboBar = root->AddComponent<UI::ComboBar>();
        localCombo = Engine::GameObject::Create("LocalCombo", root)->AddComponent<ComboManager>();
        opponentCombo =
            Engine::GameObject::Create("OpponentCombo", root)->AddComponent<ComboManager>();

        players->session = &session;
        players->messageSender = &sender;
        players->occultGateManagerInst = gates;
        // Despite the member's name, this is the end sequence and not the GameScene; the clock
        // below gets the same object.
        players->gameSceneInst = end;
        players->laneManager = &lanes;
        players->analytics = &analytics;

        gates->localPlayerOccultGate = MakeGate(root, "LocalGate");
        gates->opponentPlayerOccultGate = MakeGate(root, "OpponentGate");
        gates->gameUiManagerInst = ui;
        gates->laneManager = &lanes;
        gates->session = &session;
        gates->messageSender = &sender;

        end->SetGameScene(scene);
        end->playerManagerInst = players;
        end->occultGateManagerInst = gates;
        end->gameUiManagerInst = ui;
        // With null the sequence has no dialogs and logs its failures.
        end->dialogs = withDialogs ? &dialogs : nullptr;
        end->botBehaviour = &bot;
        end->localPlayerName = "Me";

        ui->gameStartTimer = startTimer;
        ui->inGameTimer = clock;
        clock->gameSceneInst = end;
        clock->gameUiManager = ui;
        clock->playerManagerInst = players;
        clock->messageSender = &sender;
        comboBar->gameUiManager = ui;

        comboSender.session = &session;
        comboSender.ghostSpawner = &spawner;
        localCombo->comboBar = comboBar;
        localCombo->session = &session;
        localCombo->botBehaviour = &bot;
        opponentCombo->session = &session;
        // Both managers share one sender, and the flag tells it which side a combo belongs to. The
        // links above come first.
        localCombo->ComboManagerSetup(&comboSender, true);
        opponentCombo->ComboManagerSetup(&comboSender, false);

        // All handlers go into the router that the sender feeds; a message that arrives before its
        // handler is registered is dropped with a warning.
        players->RegisterMessageHandlers(router);
        gates->RegisterMessageHandlers(router);
        clock->RegisterMessageHandlers(router);
        comboSender.RegisterMessageHandlers(router);
        runtime.EndBatch();
        players->PlayersDataSetup(Corvane::Core::WeaponType::Default,
                                  Corvane::Core::WeaponType::Default, 1, 1);
        // The first frame belongs to the setup, so a test starts at 0.02 s and not at 0.
        runtime.RunFrame(0.02);
    }

    // Clears the static flag, so that a bot match does not leak into the next test.
    ~PlayRig() { Scene::GameScene::B = false; }

    // Works after construction only, since the constructor clears the flag; two rigs alive
    // together would share it.
    void SetBot(bool bot) { Scene::GameScene::B = bot; }
    bool Ongoing() const { return scene->GameOngoing(); }

    // At the default step 50 frames are 1 s.
    void Frames(int count, double dt = 0.02) {
        for (int i = 0; i < count; ++i)
            runtime.RunFrame(dt);
    }
};

}  // namespace PlayTest
