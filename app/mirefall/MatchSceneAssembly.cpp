/*
 * Assembles a playable match in code and links its parts by hand: recogniser, board, play rules,
 * shooting, set-up, drawing, bot and power-ups. Build takes the authored tables from a store
 * filled once per run and creates the objects inside one runtime batch, handing later parts the
 * ones made earlier. A room in the options replaces the local clock and message path with the
 * room's, and puts off the bot until the match turns into a bot match. MatchServices holds that
 * clock and messenger, and counts the ghosts each side sends over.
 */
#include "app/mirefall/MatchSceneAssembly.h"

#include <algorithm>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/rooms/RoomClient.h"
#include "game/autoplay/AutoplayerAttachment.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/bot/BotAttachment.h"
#include "game/match/board/BoardData.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GameSceneBuilder.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/play/ComboBar.h"
#include "game/match/play/ComboGhostSender.h"
#include "game/match/play/ComboManager.h"
#include "game/match/play/GameStartTimer.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/IBoardLanes.h"
#include "game/match/play/IGhostSendOverReceiver.h"
#include "game/match/play/InGameTimer.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/MatchMessageRouter.h"
#include "game/match/play/MatchPlayBuilder.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/shooting/Bullet.h"
#include "game/match/shooting/BulletPool.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/match/shooting/PlayerCharacter.h"
#include "game/net/GamePhotonManager.h"
#include "game/net/RoomMatchMessenger.h"
#include "game/net/RoomNetworkTime.h"
#include "game/powerups/PowerUpsBuilder.h"
#include "game/recognition/C_DataManager.h"
#include "game/recognition/S_PatternRecognizer.h"
#include "game/recognition/drawing/S_DrawArea.h"

namespace Mirefall {

using namespace Corvane::Gameplay;

// Sits between the combo sender and the real spawner: it counts and then passes the call on
// unchanged. Build sets next and minimum; with no next, calls are only counted.
struct MatchServices::SendOverCounter final : IGhostSendOverReceiver {
    IGhostSendOverReceiver* next = nullptr;
    int minimum = 1;
    int sent[2] = {0, 0};  // by the opponent, by the local player
    // With a minimum of 3, a combo of 5 adds 2, a combo of 300 adds 255 and a combo of 3 adds
    // nothing. The cap is the largest amount the message's uint8_t can carry.
    void SpawnGhostAfterCombo(int comboCounter, bool isLocalPlayer) override {
        // The same count the spawner sends: the combo above the minimum, at least one.
        if (comboCounter > minimum)
            sent[isLocalPlayer ? 1 : 0] += std::max(1, std::min(comboCounter - minimum, 255));
        if (next) next->SpawnGhostAfterCombo(comboCounter, isLocalPlayer);
    }
    // The local phone's own messages are left out because their combos were already counted in the
    // call above; counting them here would double them.
    void GhostSendOverBehaviour(uint8_t ghostAmount, const MessageInfo& info) override {
        // Another phone's combos are only seen as its messages (a bot's pass the call above).
        if (info.hasSender && !info.senderIsLocal) sent[0] += ghostAmount;
        if (next) next->GhostSendOverBehaviour(ghostAmount, info);
    }
};

MatchServices::MatchServices() : _counter(std::make_unique<SendOverCounter>()) {}
// Defined here, where SendOverCounter is a complete type, because the unique_ptr needs that to
// delete it.
MatchServices::~MatchServices() = default;

// Returns a reference into this component, so whoever keeps it depends on the component staying
// alive.
INetworkTime& MatchServices::NetworkTime() {
    if (_roomTime) return *_roomTime;
    return _networkTime;
}

// Both objects are built on the caller's client, which therefore has to outlive their use.
void MatchServices::UseRoom(Engine::Rooms::RoomClient& client) {
    _roomTime = std::make_unique<RoomNetworkTime>(client);
    _messenger = std::make_unique<RoomMatchMessenger>(client);
}

void MatchServices::OnDestroy() {
    // The room connection may outlive the scene: nothing of the match hears it any more.
    if (_messenger) _messenger->Detach();
}

int MatchServices::GhostsSent(bool byLocalPlayer) const {
    return _counter->sent[byLocalPlayer ? 1 : 0];
}

namespace {

// Authored data read once per run: every match of a run plays on the same tables.
struct RunData {
    BoardData board;
    std::shared_ptr<const Scriptable::WeaponDataScriptable> weapons;
    std::vector<PatternRecognition::PatternsInfo> patterns;
    std::vector<PatternRecognition::PointCloudGestureTemplate> templates;
    bool weighted = false;
    bool patternsLoaded = false;
};

// The first call fills a static and later calls return the same object, so the reference stays
// valid between matches. A failed pattern read is kept as well: patternsLoaded stays false, and
// later matches do not try the files again.
const RunData& LoadRunData() {
    static std::optional<RunData> data;
    if (data) return *data;
    data.emplace();
    data->board = BoardDataLoader::Load(BoardDataLoader::DefaultFolder());
    std::string error;
    auto weapons = Scriptable::WeaponDataScriptable::LoadDefault(&error);
    // If the table does not load, a default-constructed one takes its place, so the shooting code
    // gets a non-null pointer either way.
    data->weapons = std::make_shared<const Scriptable::WeaponDataScriptable>(
        weapons ? *weapons : Scriptable::WeaponDataScriptable{});
    // A store outside any scene reads the pattern files; every match copies from it.
    PatternRecognition::C_DataManager reader;
    if (reader.LoadFromFolder(PatternRecognition::C_DataManager::DefaultFolder(), &error)) {
        data->patterns = reader.GetAllPatternsInfo();
        data->templates = reader.GetAllSamples();
        data->weighted = reader.TurnOnPatternWeightage();
        data->patternsLoaded = true;
    } else {
        Engine::Log::Error("Pattern data could not be read: " + error);
    }
    return *data;
}

// Makes a character with a muzzle child, muzzleDy away from it, and a glow that starts hidden. T
// is the local or the opponent class; both have the two fields set here.
template <class T>
T* MakeCharacter(Engine::GameObject* parent, const std::string& name, float y, float muzzleDy) {
    auto* object = Engine::GameObject::Create(name, parent);
    object->transform().SetLocalPosition(Engine::Vector3(0.0f, y, 0.0f));
    auto* muzzle = Engine::GameObject::Create("AimingPivot", object);
    muzzle->transform().SetLocalPosition(Engine::Vector3(0.0f, muzzleDy, 0.0f));
    auto* glow = Engine::GameObject::Create("PowerUpReady", object);
    glow->SetActive(false);
    T* character = object->AddComponent<T>();
    character->aimingPivotTransform = &muzzle->transform();
    character->powerUpReadyObject = glow;
    return character;
}

// Makes one bullet in code; the pool takes this function as its prefab.
Engine::GameObject* MakeBullet(Engine::GameObject* parent) {
    auto* object = Engine::GameObject::Create("Bullet", parent);
    object->AddComponent<Bullet>();
    return object;
}

}  // namespace

// Needs a current Runtime. A null options.room means a local match against the bot. A given room
// client is borrowed: the clock, the messenger and the isInRoom callback keep using it after Build
// returns.
MatchScene MatchSceneAssembly::Build(const MatchOptions& options) {
    const RunData& data = LoadRunData();
    Engine::Runtime* runtime = Engine::Runtime::Current();
    MatchScene m;
    const bool networked = options.room != nullptr;
    Scene::GameScene::B = !networked;

    if (auto* info = Corvane::SDK::GameInfoManager::Instance(); info && !info->gameConfig)
        info->InitGameInfo();

    runtime->BeginBatch();
    // The recogniser's store and service come first, so the lanes can read the catalogue.
    // The store is the run's single instance: a second match in the same scene (two phones in
    // one process) shares the first one's.
    auto* store = PatternRecognition::C_DataManager::Instance();
    if (!store) {
        auto* storeObject = Engine::GameObject::Create("PatternStore");
        store = storeObject->AddComponent<PatternRecognition::C_DataManager>();
        // Only a store made here is filled, and only if the patterns were read; a shared one keeps
        // what it has.
        if (data.patternsLoaded) store->SetData(data.patterns, data.templates, {}, data.weighted);
    }
    auto* recognition = Engine::GameObject::Create("Recognition");
    auto* recognizer = recognition->AddComponent<PatternRecognition::S_PatternRecognizer>();
    recognizer->SetDataManager(store);

    GameSceneOptions boardOptions;
    boardOptions.startLocally = false;
    LanePatternCatalogue catalogue{data.patterns, data.weighted};
    // The callback holds its own copy of the catalogue, since the local one ends with Build and
    // the lanes may ask later.
    boardOptions.patternCatalogue = [catalogue] { return catalogue; };
    m.root = GameSceneBuilder::Build(boardOptions, data.board);
    m.services = m.root->AddComponent<MatchServices>();
    // Must come before the clock is taken below. That pointer is handed to the board, the play
    // rules, the shooting and the set-up, which would otherwise stay on the local clock in a room
    // match.
    if (networked) m.services->UseRoom(*options.room);
    INetworkTime* clock = &m.services->NetworkTime();
    m.gameScene = m.root->GetComponent<Scene::GameScene>();
    m.gameScene->startAlwaysBot = !networked;
    m.lanes = m.root->GetComponent<LaneManager>();
    m.spawner = m.root->GetComponent<GhostSpawner>();
    m.lanes->networkTime = clock;
    m.spawner->networkTime = clock;

    // Play rules.
    MatchPlayOptions playOptions;
    playOptions.networkTime = clock;
    playOptions.networkSender = m.services->Messenger();
    playOptions.localPlayerName = options.playerName;
    playOptions.playerStartingHp = options.startingHp;
    playOptions.inGameTimeInSec = options.matchSeconds;
    m.play = MatchPlayBuilder::AddTo(m.root, playOptions);
    // The messenger and the play rules need each other, so they are joined in two steps: the
    // messenger went in as the sender above, and the router can be given back only now that the
    // rules exist.
    if (RoomMatchMessenger* messenger = m.services->Messenger())
        messenger->SetRouter(&m.play->Router());
    m.players = m.play->players;
    m.gates = m.play->gates;
    m.end = m.play->endSequence;
    m.clock = m.play->matchClock;
    // A reference to a member of m.play: the parts given its address below rely on the play
    // component staying alive.
    IMatchSession& session = m.play->session;
    IMatchMessageSender* sender = &m.play->Sender();
    auto& counter = m.services->Counter();
    // Puts the counter in the combo sender's path, with the spawner link behind it. The minimum is
    // copied once, so a later change to the spawner's value would not reach the count.
    counter.next = &m.play->spawnerLink;
    counter.minimum = m.spawner->minComboForGhostSendOver;
    m.play->comboSender.ghostSpawner = &counter;

    // Shooting.
    auto* local = MakeCharacter<LocalPlayerCharacter>(m.root, "LocalPlayer", -22.0f, 1.0f);
    auto* opponent = MakeCharacter<OpponentPlayerCharacter>(m.root, "OpponentPlayer", 22.0f, -1.0f);
    auto* bulletPools = Engine::GameObject::Create("BulletPools", m.root);
    auto* defaultPool = Engine::GameObject::Create("DefaultBulletPool", bulletPools)
                            ->AddComponent<BulletPool>(Engine::Prefab(MakeBullet), 8);
    defaultPool->representedPowerUp = Corvane::Core::WeaponType::Default;
    m.shooting = m.root->AddComponent<PlayerBehaviour>();
    m.shooting->localPlayerCharacter = local;
    m.shooting->opponentPlayerCharacter = opponent;
    m.shooting->weaponDataScriptable = data.weapons;
    m.shooting->bulletPoolsTransform = &bulletPools->transform();
    m.shooting->localPlayerComboManager = m.play->localCombo;
    m.shooting->opponentPlayerComboManager = m.play->opponentCombo;
    m.shooting->laneManager = m.lanes;
    m.shooting->session = &session;
    m.shooting->messageSender = sender;
    m.shooting->comboOwner = &m.play->comboSender;
    m.shooting->networkTime = clock;
    if (networked) {
        Engine::Rooms::RoomClient* room = options.room;
        // Set only for a room match, and asks the client anew at each call, so a room left later
        // is noticed.
        m.shooting->isInRoom = [room] { return room->InRoom(); };
    }

    // The players manager gets the same two characters as the shooting code, so both work on the
    // same objects.
    m.players->localPlayerCharacter = local;
    m.players->opponentPlayerCharacter = opponent;
    // Shooting shares the router of the play rules, the one the room messenger was given above.
    m.shooting->RegisterMessageHandlers(m.play->Router());

    // The set-up.
    m.photon = m.root->AddComponent<GamePhotonManager>();
    m.photon->session = &session;
    m.photon->playerManagerInst = m.players;
    m.photon->occultGateManagerInst = m.gates;
    m.photon->ghostSpawnerInst = m.spawner;
    m.photon->networkTime = clock;
    m.photon->SetRoomClient(options.room);
    m.photon->globalPun = options.globalPun;
    if (networked) {
        // The end of the match leaves the room service.
        Engine::Ref<GamePhotonManager> photon(m.photon);
        // The end sequence keeps this callback, so it checks that the manager still exists before
        // leaving.
        m.end->leaveRoom = [photon] {
            if (photon) photon->LeaveRoom();
        };
    }
    // The seed is passed as text, 42 as "42", so equal options give an equal property.
    m.photon->roomProperties = {{"creationTimestamp", std::to_string(options.seed)}};
    m.photon->localPlayerProperties = {{"weaponType", Corvane::Core::EnumName(options.localWeapon)},
                                       {"weaponLevel", std::to_string(options.localWeaponLevel)},
                                       {"characterType", "JonesJr"}};

    // Drawing.
    auto* drawObject = Engine::GameObject::Create("DrawArea", m.root);
    m.drawArea = drawObject->AddComponent<PatternRecognition::S_DrawArea>();
    m.drawArea->playerBehaviour = m.shooting;
    m.drawArea->laneManager = m.lanes;
    m.drawArea->recognizer = recognizer;

    // The bot on the opponent side and, when asked, someone drawing for the local player.
    BotLinks bot;
    bot.parent = m.root;
    bot.laneManager = m.lanes;
    bot.playerBehaviour = m.shooting;
    bot.session = &session;
    bot.learnFrom = m.play->localCombo;
    bot.endSequence = m.end;
    // A pair of 0.8 and 1.5 becomes the shortest and longest reaction time; without one,
    // bot.settings is left as BotLinks makes it.
    if (options.botReaction) {
        BotSettings settings;
        settings.minReactionTime = options.botReaction->first;
        settings.maxReactionTime = options.botReaction->second;
        bot.settings = settings;
    }
    if (!networked) {
        m.bot = BotAttachment::AttachToOpponentSide(bot);
    } else {
        Engine::Ref<MatchServices> services(m.services);
        // Runs after Build has returned, so the links are captured by value and the late bot is
        // kept in MatchServices instead of m.bot, which is not set here for a room match.
        m.photon->onTurnedIntoBotMatch = [bot, services] {
            if (services) services->lateBot = BotAttachment::AttachToOpponentSide(bot);
        };
    }
    if (options.autoplay) {
        AutoplayLinks player;
        player.parent = m.root;
        player.laneManager = m.lanes;
        player.session = &session;
        player.drawArea = m.drawArea;
        player.skill = AutoplayerSkill::FromLevel(options.skill);
        // The drawer gets the match's own seed, so the options fix it along with the rest of the
        // match.
        player.seed = options.seed;
        m.drawer = AutoplayerAttachment::AttachToLocalSide(player);
    }

    // Power-ups: every phone runs both players' from the kills it sees.
    Corvane::Gameplay::PowerUps::PowerUpsOptions powerUps;
    // The loadouts of both sides are given together, and only when the bot's weapon is named;
    // otherwise the options keep their default.
    if (options.botWeapon)
        powerUps.loadouts = Corvane::Gameplay::PowerUps::PowerUpLoadouts{
            options.localWeapon, *options.botWeapon, options.localWeaponLevel,
            options.botWeaponLevel};
    m.effects = Corvane::Gameplay::PowerUps::PowerUpsBuilder::AddTo(m.root, powerUps);
    // Closed only after the last part is added, so new parts and links belong above this line.
    runtime->EndBatch();
    return m;
}

}  // namespace Mirefall
