/*
 * Assembles a match by creating the objects and passing each part the pointers it needs. Build
 * works in dependency order: recogniser, board, services and clock, play rules, shooting, then the
 * optional set-up, drawing area, bot, autoplayer and power-ups. The helpers share one MatchScene,
 * reading the handles that earlier steps filled in and adding their own, so moving a step earlier
 * can hand out null pointers. Whether options.room is set decides between a networked match and a
 * local one.
 */
#include "game/match/assembly/MatchBuilder.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/rooms/RoomClient.h"
#include "game/autoplay/AutoplayerAttachment.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/bot/BotAttachment.h"
#include "game/match/assembly/MatchServices.h"
#include "game/match/assembly/MatchTables.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GameSceneBuilder.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/match/play/ComboBar.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/MatchPlayBuilder.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/OccultGate.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/shooting/Bullet.h"
#include "game/match/shooting/BulletPool.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/match/shooting/PlayerCharacter.h"
#include "game/net/GamePhotonManager.h"
#include "game/net/RoomMatchMessenger.h"
#include "game/powerups/PowerUpsBuilder.h"
#include "game/recognition/C_DataManager.h"
#include "game/recognition/S_PatternRecognizer.h"
#include "game/recognition/drawing/S_DrawArea.h"

namespace Corvane::Gameplay {

namespace {

// T must offer aimingPivotTransform and powerUpReadyObject. The muzzle is a child placed muzzleDy
// from the character, so it moves along with it; the glow object starts inactive.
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

// Serves as the factory behind the bullet pool's prefab, which is why it takes only the parent.
Engine::GameObject* MakeBullet(Engine::GameObject* parent) {
    auto* object = Engine::GameObject::Create("Bullet", parent);
    object->AddComponent<Bullet>();
    return object;
}

// The recogniser's store is the run's single instance: a second match in the same scene (two
// phones in one process) shares the first one's.
PatternRecognition::S_PatternRecognizer* AddRecognition(const MatchTables& data) {
    auto* store = PatternRecognition::C_DataManager::Instance();
    if (!store) {
        // The store is created without the match root as parent, because later matches may use it
        // too. Only the match that creates it supplies pattern data; the tables of a later one are
        // ignored here.
        auto* storeObject = Engine::GameObject::Create("PatternStore");
        store = storeObject->AddComponent<PatternRecognition::C_DataManager>();
        if (data.patternsLoaded) store->SetData(data.patterns, data.templates, {}, data.weighted);
    }
    auto* recognition = Engine::GameObject::Create("Recognition");
    auto* recognizer = recognition->AddComponent<PatternRecognition::S_PatternRecognizer>();
    recognizer->SetDataManager(store);
    return recognizer;
}

// Needs m.play, m.lanes and m.players, so it runs after the board and the play rules are built. It
// leaves m.shooting and both characters for the set-up, the drawing area and the bot.
void AddShooting(MatchScene& m, const MatchContext& context, const MatchTables& data,
                 INetworkTime* clock) {
    // The two sides mirror each other: the local muzzle sits at -22 + 1 = -21 and the opponent's
    // at 22 - 1 = 21, each on the side facing the middle.
    auto* local = MakeCharacter<LocalPlayerCharacter>(m.root, "LocalPlayer", -22.0f, 1.0f);
    auto* opponent = MakeCharacter<OpponentPlayerCharacter>(m.root, "OpponentPlayer", 22.0f, -1.0f);
    m.localCharacter = local;
    m.opponentCharacter = opponent;
    auto* bulletPools = Engine::GameObject::Create("BulletPools", m.root);
    auto* defaultPool =
        Engine::GameObject::Create("DefaultBulletPool", bulletPools)
            ->AddComponent<BulletPool>(Engine::Prefab(MakeBullet), context.bulletsPerPool);
    defaultPool->representedPowerUp = Core::WeaponType::Default;

    ShootingLinks links;
    links.localPlayerCharacter = local;
    links.opponentPlayerCharacter = opponent;
    links.weaponDataScriptable = data.weapons;
    links.bulletPoolsTransform = &bulletPools->transform();
    links.localPlayerComboManager = m.play->localCombo;
    links.opponentPlayerComboManager = m.play->opponentCombo;
    links.laneManager = m.lanes;
    links.session = &m.play->session;
    links.messageSender = &m.play->Sender();
    links.networkTime = clock;
    // The closure keeps a plain pointer, so the room client must outlive its use by the match.
    // Without a room isInRoom stays unset.
    if (Engine::Rooms::RoomClient* room = context.options.room)
        links.isInRoom = [room] { return room->InRoom(); };
    links.powerUpKillsNeeded = context.powerUpKillsNeeded;
    m.shooting = m.root->AddComponent<PlayerBehaviour>();
    m.shooting->Init(links);

    m.players->localPlayerCharacter = local;
    m.players->opponentPlayerCharacter = opponent;
    // Handlers are registered after Init, so the component already has its links when a message
    // reaches it.
    m.shooting->RegisterMessageHandlers(m.play->Router());
}

// Used for the handshake start only. It publishes the seed as a room property and the weapon, its
// level and the character as player properties, with numbers converted to text.
void AddSetUp(MatchScene& m, const MatchOptions& options, INetworkTime* clock) {
    const bool networked = options.room != nullptr;
    SetUpLinks links;
    links.playerManagerInst = m.players;
    links.occultGateManagerInst = m.gates;
    links.ghostSpawnerInst = m.spawner;
    links.session = &m.play->session;
    links.networkTime = clock;
    links.globalPun = options.globalPun;
    links.roomProperties = {{"creationTimestamp", std::to_string(options.seed)}};
    links.localPlayerProperties = {{"weaponType", Core::EnumName(options.localWeapon)},
                                   {"weaponLevel", std::to_string(options.localWeaponLevel)},
                                   {"characterType", "JonesJr"}};
    m.photon = m.root->AddComponent<GamePhotonManager>();
    m.photon->Init(links, options.room);
    if (networked) {
        // The end of the match leaves the room service.
        Engine::Ref<GamePhotonManager> photon(m.photon);
        // The reference is tested at the time of the call, so the handler does nothing once the
        // manager is gone.
        m.end->leaveRoom = [photon] {
            if (photon) photon->LeaveRoom();
        };
    }
}

// Without a room the bot joins at once. With a room it joins only if the match turns into a bot
// match, which needs the manager made by AddSetUp; a networked match started without the handshake
// gets no bot here.
void AddOpponentBot(MatchScene& m, const MatchOptions& options) {
    BotLinks bot;
    bot.parent = m.root;
    bot.laneManager = m.lanes;
    bot.playerBehaviour = m.shooting;
    bot.session = &m.play->session;
    bot.learnFrom = m.play->localCombo;
    bot.endSequence = m.end;
    // Without a chosen reaction range the links carry no settings at all, rather than a
    // default-built set.
    if (options.botReaction) {
        BotSettings settings;
        settings.minReactionTime = options.botReaction->first;
        settings.maxReactionTime = options.botReaction->second;
        bot.settings = settings;
    }
    if (!options.room) {
        m.bot = BotAttachment::AttachToOpponentSide(bot);
    } else if (m.photon) {
        Engine::Ref<MatchServices> services(m.services);
        // The links are captured by value because this function has returned by the time the
        // handler runs. The late bot is stored in the services for the same reason: the MatchScene
        // has already been handed to the caller, so its bot handle stays null.
        m.photon->onTurnedIntoBotMatch = [bot, services] {
            if (services) services->lateBot = BotAttachment::AttachToOpponentSide(bot);
        };
    }
}

// Runs after the power-ups, since m.effects is null until they are built. An empty function leaves
// the playSfx members as they were.
void HandOutSounds(MatchScene& m, const std::function<void(std::string_view)>& playSfx) {
    if (!playSfx) return;
    // Adapts the string_view callback for parts that pass a std::string; the effects manager takes
    // the callback directly.
    auto byName = [playSfx](const std::string& sfx) { playSfx(sfx); };
    if (m.play->comboBar) m.play->comboBar->playSfx = byName;
    for (OccultGate* gate : {m.gates->localPlayerOccultGate, m.gates->opponentPlayerOccultGate})
        if (gate) gate->playSfx = byName;
    if (m.effects) m.effects->playSfx = playSfx;
}

}  // namespace

// Wraps the options in a context whose other fields keep their defaults.
MatchScene MatchBuilder::Build(const MatchOptions& options) {
    MatchContext context;
    context.options = options;
    return Build(context);
}

// Needs a current runtime, which is used without a null check. Tables left out of the context fall
// back to the authored ones.
MatchScene MatchBuilder::Build(const MatchContext& context) {
    const MatchOptions& options = context.options;
    const MatchTables& data = context.tables ? *context.tables : MatchTables::Authored();
    const MatchPieces& pieces = context.pieces;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    MatchScene m;
    const bool networked = options.room != nullptr;
    Scene::GameScene::B = !networked;

    // Loads the game configuration only if a manager exists and has none yet, before any part of
    // the match is created.
    if (auto* info = SDK::GameInfoManager::Instance(); info && !info->gameConfig)
        info->InitGameInfo();

    // The batch spans the whole assembly and is closed by EndBatch below. An early return added in
    // between would leave it open.
    runtime->BeginBatch();
    // The recogniser comes first, so the lanes can read the catalogue.
    if (pieces.drawing) m.recognizer = AddRecognition(data);

    GameSceneOptions boardOptions;
    boardOptions.startLocally = pieces.start == MatchStart::Local;
    boardOptions.ghostsPerPool = context.ghostsPerPool;
    boardOptions.networkTime = context.networkTime;
    boardOptions.addCoordinator = context.addCoordinator;
    LanePatternCatalogue catalogue{data.patterns, data.weighted};
    boardOptions.patternCatalogue = [catalogue] { return catalogue; };
    m.root = GameSceneBuilder::Build(boardOptions, data.board);
    m.services = m.root->AddComponent<MatchServices>();
    // The room is attached before the clock and the messenger are fetched from the services below.
    if (networked) m.services->UseRoom(*options.room);
    // A clock given in the context wins over the one from the services. The same pointer goes to
    // the lanes, spawner, play rules, shooting and set-up, so they agree on the time.
    INetworkTime* clock = context.networkTime ? context.networkTime : &m.services->NetworkTime();
    m.gameScene = m.root->GetComponent<Scene::GameScene>();
    m.gameScene->startAlwaysBot = !networked;
    m.lanes = m.root->GetComponent<LaneManager>();
    m.spawner = m.root->GetComponent<GhostSpawner>();
    // The board was built before the services existed and received only the context's clock, which
    // may be null, so the chosen clock is set here.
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
    // Messenger and play rules refer to each other: the rules take the messenger as their sender
    // when built, and the messenger gets the router once the rules exist. A null messenger skips
    // this step.
    if (RoomMatchMessenger* messenger = m.services->Messenger())
        messenger->SetRouter(&m.play->Router());
    m.players = m.play->players;
    m.gates = m.play->gates;
    m.end = m.play->endSequence;
    m.clock = m.play->matchClock;

    AddShooting(m, context, data, clock);
    if (pieces.start == MatchStart::Handshake) AddSetUp(m, options, clock);

    if (pieces.drawing) {
        auto* drawObject = Engine::GameObject::Create("DrawArea", m.root);
        m.drawArea = drawObject->AddComponent<PatternRecognition::S_DrawArea>();
        // Dereferencing the recogniser is valid because the same drawing flag created it above.
        m.drawArea->Init(*m.shooting, *m.lanes, *m.recognizer);
    }

    // The bot on the opponent side and, when asked, someone drawing for the local player.
    if (pieces.bot) AddOpponentBot(m, options);
    // The autoplayer works through the drawing area, so the request has no effect when drawing is
    // switched off.
    if (options.autoplay && m.drawArea) {
        AutoplayLinks player;
        player.parent = m.root;
        player.laneManager = m.lanes;
        player.session = &m.play->session;
        player.drawArea = m.drawArea;
        player.skill = AutoplayerSkill::FromLevel(options.skill);
        player.seed = options.seed;
        m.drawer = AutoplayerAttachment::AttachToLocalSide(player);
    }

    // Power-ups: every phone runs both players' from the kills it sees.
    if (pieces.powerUps) {
        PowerUps::PowerUpsOptions powerUps;
        // Loadouts are given for both sides or not at all: without a bot weapon the local weapon
        // is not passed on either.
        if (options.botWeapon)
            powerUps.loadouts =
                PowerUps::PowerUpLoadouts{options.localWeapon, *options.botWeapon,
                                          options.localWeaponLevel, options.botWeaponLevel};
        m.effects = PowerUps::PowerUpsBuilder::AddTo(m.root, powerUps);
    }
    HandOutSounds(m, context.playSfx);
    runtime->EndBatch();
    return m;
}

void MatchBuilder::Register(MatchContext context) {
    // The context is copied into the closure, so each load builds from the same values. What it
    // merely points to, such as the room, tables or clock, must still exist when the scene loads.
    Engine::SceneManager::Register(SceneName, [context](Engine::Scene&) { Build(context); });
}

}  // namespace Corvane::Gameplay
