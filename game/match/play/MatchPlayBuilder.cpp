/*
 * Builds the play components under a "Play" object and wires them to each other, to the board's
 * scene, lanes and spawner, and to one message sender and router. MatchPlayLinks is made first,
 * because the components keep pointers to its session, lanes and sender. Message handlers and
 * spawner hooks are attached last, once the components they call have their fields. At run time
 * the spawner's hooks drive barrier damage, the countdown and sent-over ghosts, while
 * MatchEndSequence takes the scene's end.
 */
#include "game/match/play/MatchPlayBuilder.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/play/BlackHoleMachine.h"
#include "game/match/play/ComboBar.h"
#include "game/match/play/ComboManager.h"
#include "game/match/play/GameStartTimer.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/GhostSendOverEffect.h"
#include "game/match/play/InGameTimer.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/play/StunnerMachine.h"

namespace Corvane::Gameplay {

namespace {

using Engine::GameObject;
using Engine::Vector3;

// Builds a gate at height y with slots 2 units to either side of its centre. Both machines start
// as children of the gate itself; SetupOccultMachine later moves each one under the slot that the
// layout picks.
OccultGate* MakeGate(GameObject* parent, const char* name, float y, int gateHealth) {
    GameObject* object = GameObject::Create(name, parent);
    object->transform().SetPosition({0.0f, y, 0.0f});
    auto* gate = object->AddComponent<OccultGate>();
    gate->gateHealth = gateHealth;
    GameObject* left = GameObject::Create("LeftSlot", object);
    left->transform().SetLocalPosition({-2.0f, 0.0f, 0.0f});
    GameObject* right = GameObject::Create("RightSlot", object);
    right->transform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    gate->leftOccultSpawnTransform = &left->transform();
    gate->rightOccultSpawnTransform = &right->transform();

    // Each machine gets one picture for ready and one for spent; the spent one starts hidden.
    auto machinePictures = [](GameObject* machine, OccultMachine* m) {
        m->preDestroyMachine = GameObject::Create("Ready", machine);
        m->onDestroyedMachine = GameObject::Create("Spent", machine);
        m->onDestroyedMachine->SetActive(false);
    };
    GameObject* stunnerObject = GameObject::Create("Stunner", object);
    auto* stunner = stunnerObject->AddComponent<StunnerMachine>();
    machinePictures(stunnerObject, stunner);
    GameObject* holeObject = GameObject::Create("BlackHole", object);
    auto* hole = holeObject->AddComponent<BlackHoleMachine>();
    machinePictures(holeObject, hole);
    hole->activatedParticleSystem = GameObject::Create("BlackHoleEffect", holeObject);
    hole->activatedParticleSystem->SetActive(false);
    // Until the layout is drawn the machines wait out of sight.
    stunnerObject->SetActive(false);
    holeObject->SetActive(false);
    // SetupOccultMachine picks its machine from these two fields, so a gate without them would
    // stay empty.
    gate->stunnerOccultTransform = stunner;
    gate->blackHoleOccultTransform = hole;
    return gate;
}

// Both effects draw from the same pool. laneStarts must run from left to right, since the entries
// are assigned by position.
GhostSendOverEffect* MakeSendOverEffect(GameObject* parent, const char* name, float y,
                                        Core::ObjectPool<SendOverParticle>* pool,
                                        const std::array<Vector3, 4>& laneStarts, float stay) {
    GameObject* object = GameObject::Create(name, parent);
    object->transform().SetPosition({0.0f, y, 0.0f});
    auto* effect = object->AddComponent<GhostSendOverEffect>();
    effect->effectPool = pool;
    effect->effectStayDuration = stay;
    effect->leftMostStartBezier = laneStarts[0];
    effect->midLeftStartBezier = laneStarts[1];
    effect->midRightStartBezier = laneStarts[2];
    effect->rightMostStartBezier = laneStarts[3];
    return effect;
}

}  // namespace

MatchPlayLinks* MatchPlayBuilder::AddTo(GameObject* root, const MatchPlayOptions& options) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // Nothing has been created yet, so a null return leaves the board unchanged.
    if (!root || !runtime) return nullptr;
    auto* scene = root->GetComponent<Scene::GameScene>();
    auto* laneManager = root->GetComponent<LaneManager>();
    auto* spawner = root->GetComponent<GhostSpawner>();
    // The clock is kept as a bare pointer by the stamp source and the match clock, so one passed
    // in by the caller must outlive them.
    INetworkTime* clock = options.networkTime ? options.networkTime : &LocalNetworkTime::Default();
    // Half the distance between the barriers, which lie at plus and minus this height; 20 stands
    // in when there is no spawner.
    float barrier = spawner ? static_cast<float>(spawner->targetAbsPosition) : 20.0f;

    // Paired with EndBatch at the end, so a return added in between would leave the batch open.
    runtime->BeginBatch();
    auto* links = root->AddComponent<MatchPlayLinks>();
    // Has to come before Sender() is called below. The components keep the pointer they get there,
    // so a network sender set later would not reach them.
    links->SetNetworkSender(options.networkSender);
    links->SetStampSource([clock] { return clock->ServerTimestamp(); });
    links->session.SetScene(scene);
    links->lanes.SetLaneManager(laneManager);
    links->spawnerLink.SetSpawner(spawner);
    IMatchMessageSender* sender = &links->Sender();

    GameObject* play = GameObject::Create("Play", root);
    auto* players = play->AddComponent<PlayersManager>();
    auto* gates = play->AddComponent<OccultGateManager>();
    auto* end = play->AddComponent<MatchEndSequence>();
    auto* ui = play->AddComponent<UI::GameUiManager>();
    auto* startTimer = play->AddComponent<UI::GameStartTimer>();
    auto* matchClock = play->AddComponent<UI::InGameTimer>();
    auto* comboBar = play->AddComponent<UI::ComboBar>();
    // Each side has its own combo manager on its own object; the bar and the bot's learning are
    // linked to the local one only.
    auto* localCombo = GameObject::Create("LocalCombo", play)->AddComponent<ComboManager>();
    auto* opponentCombo = GameObject::Create("OpponentCombo", play)->AddComponent<ComboManager>();

    players->playerStartingHp = options.playerStartingHp;
    players->session = &links->session;
    players->messageSender = sender;
    players->occultGateManagerInst = gates;
    // Despite the field's name, this is the end sequence and not the board's scene; the match
    // clock is given the same object.
    players->gameSceneInst = end;
    players->laneManager = &links->lanes;

    // With a barrier at 20 the gates stand at -21 and 21, one unit behind their barriers.
    gates->localPlayerOccultGate = MakeGate(play, "LocalGate", -barrier - 1.0f, options.gateHealth);
    gates->opponentPlayerOccultGate =
        MakeGate(play, "OpponentGate", barrier + 1.0f, options.gateHealth);
    gates->gameUiManagerInst = ui;
    gates->laneManager = &links->lanes;
    gates->session = &links->session;
    gates->messageSender = sender;

    end->playerManagerInst = players;
    end->occultGateManagerInst = gates;
    end->gameUiManagerInst = ui;
    end->scoreUploadClient = options.scoreUploadClient;
    end->dialogs = options.dialogs;
    end->botBehaviour = options.botBehaviour;
    end->localPlayerName = options.localPlayerName;
    // Also hooks the end sequence to the scene's upload callback, replacing whatever was set
    // there.
    end->SetGameScene(scene);

    ui->gameStartTimer = startTimer;
    ui->inGameTimer = matchClock;
    startTimer->timerDisplay = GameObject::Create("CountdownDigits", play);
    // Hidden here so that the digits do not show before the countdown.
    startTimer->timerDisplay->SetActive(false);
    matchClock->inGameTimeInSec = options.inGameTimeInSec;
    matchClock->playerManagerInst = players;
    matchClock->gameSceneInst = end;
    matchClock->gameUiManager = ui;
    matchClock->messageSender = sender;
    matchClock->networkTime = clock;
    comboBar->gameUiManager = ui;

    // The shared sender is linked before either ComboManagerSetup call below receives it.
    links->comboSender.session = &links->session;
    links->comboSender.ghostSpawner = &links->spawnerLink;
    localCombo->comboBar = comboBar;
    localCombo->session = &links->session;
    localCombo->botBehaviour = options.botBehaviour;
    opponentCombo->session = &links->session;
    // Runs after the manager's own fields are set; the flag marks the local side.
    localCombo->ComboManagerSetup(&links->comboSender, true);
    opponentCombo->ComboManagerSetup(&links->comboSender, false);

    // The flights bend through the lanes' start points (their portals).
    std::array<Vector3, 4> laneStarts{Vector3{-3, 0, 0}, Vector3{-1, 0, 0}, Vector3{1, 0, 0},
                                      Vector3{3, 0, 0}};
    if (laneManager && laneManager->portalTransforms) {
        // Lanes without a portal keep their default start. With two portals, the first two entries
        // are replaced and the last two stay at x 1 and 3.
        for (int i = 0; i < 4 && i < laneManager->portalTransforms->childCount(); ++i)
            laneStarts[static_cast<size_t>(i)] =
                laneManager->portalTransforms->GetChild(i)->position();
    }
    // Copied out because the pool keeps the factory, which may run after options is gone; the
    // default argument is a temporary.
    float flight = options.sendOverFlightSeconds;
    auto* pool = GameObject::Create("SendOverFlights", play)
                     ->AddComponent<Core::ObjectPool<SendOverParticle>>(
                         [flight](GameObject* parent) {
                             GameObject* o = GameObject::Create("Flight", parent);
                             o->AddComponent<SendOverParticle>()->duration = flight;
                             return o;
                         },
                         4);
    // One unit further out than the gates: -22 and 22 for a barrier at 20.
    auto* localEffect = MakeSendOverEffect(play, "LocalSendOver", -barrier - 2.0f, pool, laneStarts,
                                           options.sendOverStaySeconds);
    auto* opponentEffect = MakeSendOverEffect(play, "OpponentSendOver", barrier + 2.0f, pool,
                                              laneStarts, options.sendOverStaySeconds);
    // Known at once, so ghosts sent in the first frame already wait for their flight.
    localEffect->SetEffectDuration(flight);
    opponentEffect->SetEffectDuration(flight);

    // All four register on the one router, where a repeated name would replace the earlier
    // handler, so their message names must differ.
    players->RegisterMessageHandlers(links->Router());
    gates->RegisterMessageHandlers(links->Router());
    matchClock->RegisterMessageHandlers(links->Router());
    links->comboSender.RegisterMessageHandlers(links->Router());

    // Without a spawner the components still exist and are linked, but no barrier hit, countdown
    // or sent-over ghost reaches them through these hooks.
    if (spawner) {
        // The spawner keeps these callbacks, so they hold references and test them before each
        // call.
        Engine::Ref<PlayersManager> p(players);
        spawner->onLocalBarrierDamaged = [p](bool right) {
            if (p) p->OnLocalBarrierDamaged(right);
        };
        spawner->onOpponentBarrierDamaged = [p](bool right) {
            if (p) p->OnOpponentBarrierDamaged(right);
        };
        Engine::Ref<UI::GameUiManager> u(ui);
        Engine::Ref<MatchPlayLinks> l(links);
        // A copy, because the hook runs long after options has gone out of scope.
        bool commence = options.commenceWithSpawning;
        spawner->startCountdownTimer = [u, l, commence](double startTime, double now) {
            // Comes before the countdown, so gates and hit points are in place when it starts.
            // Halves that are already set up are skipped, so a repeated call does not draw the
            // gates again.
            if (commence && l) l->CommencePlayIfNotDone();
            if (u) u->StartCountdownTimer(startTime, now);
        };
        spawner->sendGhostSendOverMessage = [l](uint8_t amount) {
            // The amount travels as uint8_t, variant index 1. Changing its type would make the
            // router drop the message unless the handler's declared type changes with it.
            if (l) l->Sender().Send({"GhostSendOverBehaviour", {amount}}, MessageTarget::All);
        };
        spawner->localGhostSendOverEffect = localEffect;
        spawner->opponentGhostSendOverEffect = opponentEffect;
    }

    // CommencePlay and CommencePlayIfNotDone work through these pointers and skip a half whose
    // pointer is null, so they must be filled before spawning starts.
    links->players = players;
    links->gates = gates;
    links->endSequence = end;
    links->gameUi = ui;
    links->startTimer = startTimer;
    links->matchClock = matchClock;
    links->comboBar = comboBar;
    links->localCombo = localCombo;
    links->opponentCombo = opponentCombo;
    links->localGhostSendOverEffect = localEffect;
    links->opponentGhostSendOverEffect = opponentEffect;
    runtime->EndBatch();
    return links;
}

}  // namespace Corvane::Gameplay
