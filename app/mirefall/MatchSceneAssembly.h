#pragma once
// Puts a whole match together in the active scene: the board, the play rules, shooting, the
// drawing area with its recogniser, the set-up, and, when asked, an autoplayer at the drawing
// area. A bot match puts the bot on the opponent side; a match over a room connection plays
// against the other phone in the room (the bot steps in only if the room empties during the
// handshake), with the room's clock and the match's messages carried by the room client. The
// services without a scene object of their own (the message router, the local message sender, the
// combo sender, the session view and the adapters between the board and the play rules) live in a
// MatchServices component on the root, so they end with the scene: the play rules' own links, plus
// the network clock and the count of ghosts each side sent, kept here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "common/records/SharedTypes.h"
#include "game/match/board/INetworkTime.h"

namespace Engine::Rooms {
class RoomClient;
}

namespace Corvane::Gameplay {
class Autoplayer;
class BotBehaviour;
class GamePhotonManager;
class GlobalPun;
class RoomMatchMessenger;
class RoomNetworkTime;
class GhostSpawner;
class LaneManager;
class MatchEndSequence;
class MatchPlayLinks;
class OccultGateManager;
class PlayerBehaviour;
class PlayersManager;
namespace Scene {
class GameScene;
}
namespace UI {
class InGameTimer;
}
namespace PowerUps {
class EffectsManager;
}
}  // namespace Corvane::Gameplay
namespace PatternRecognition {
class S_DrawArea;
class C_DataManager;
}  // namespace PatternRecognition

namespace Mirefall {

struct MatchOptions {
    int32_t seed = 1;      // room creation stamp and the local random sources
    float skill = 0.5f;    // the autoplayer's, 0 to 1
    bool autoplay = true;  // someone draws for the local player
    Corvane::Core::WeaponType localWeapon = Corvane::Core::WeaponType::Default;
    int localWeaponLevel = 1;
    // Given, the bot carries this weapon at botWeaponLevel instead of its drawn loadout.
    std::optional<Corvane::Core::WeaponType> botWeapon;
    int botWeaponLevel = 1;
    int16_t startingHp = 3;  // more makes the match run to its clock (benchmarks)
    // The bot's delay range in seconds; unset, the authored one (balance experiments).
    std::optional<std::pair<float, float>> botReaction;
    float matchSeconds = 180.0f;  // the match clock
    std::string playerName = "Player";
    // A match against the other phone of the room this connection is in (it must outlive the
    // match); unset, a bot match.
    Engine::Rooms::RoomClient* room = nullptr;
    // The readiness listener of this phone; unset, the app's instance.
    Corvane::Gameplay::GlobalPun* globalPun = nullptr;
};

class MatchServices;

// Handles to the parts of an assembled match (all owned by the scene).
struct MatchScene {
    Engine::GameObject* root = nullptr;
    MatchServices* services = nullptr;
    Corvane::Gameplay::MatchPlayLinks* play = nullptr;
    Corvane::Gameplay::Scene::GameScene* gameScene = nullptr;
    Corvane::Gameplay::LaneManager* lanes = nullptr;
    Corvane::Gameplay::GhostSpawner* spawner = nullptr;
    Corvane::Gameplay::PlayersManager* players = nullptr;
    Corvane::Gameplay::OccultGateManager* gates = nullptr;
    Corvane::Gameplay::MatchEndSequence* end = nullptr;
    Corvane::Gameplay::UI::InGameTimer* clock = nullptr;
    Corvane::Gameplay::PlayerBehaviour* shooting = nullptr;
    Corvane::Gameplay::GamePhotonManager* photon = nullptr;
    PatternRecognition::S_DrawArea* drawArea = nullptr;
    Corvane::Gameplay::Autoplayer* drawer = nullptr;
    Corvane::Gameplay::BotBehaviour* bot = nullptr;
    Corvane::Gameplay::PowerUps::EffectsManager* effects = nullptr;
};

class MatchServices : public Engine::Component {
  public:
    MatchServices();
    ~MatchServices() override;

    Corvane::Gameplay::INetworkTime& NetworkTime();
    // Carries the match over a room connection from now on.
    void UseRoom(Engine::Rooms::RoomClient& client);
    Corvane::Gameplay::RoomMatchMessenger* Messenger() { return _messenger.get(); }
    // The bot that took over the opponent's side when the room emptied during the handshake.
    Corvane::Gameplay::BotBehaviour* lateBot = nullptr;

    void OnDestroy() override;
    // Sits between the combo rules and the spawner and counts what each side sends.
    struct SendOverCounter;
    SendOverCounter& Counter() { return *_counter; }
    int GhostsSent(bool byLocalPlayer) const;

  private:
    Corvane::Gameplay::LocalNetworkTime _networkTime;
    std::unique_ptr<Corvane::Gameplay::RoomNetworkTime> _roomTime;
    std::unique_ptr<Corvane::Gameplay::RoomMatchMessenger> _messenger;
    std::unique_ptr<SendOverCounter> _counter;
};

class MatchSceneAssembly {
  public:
    // Builds the match into the active scene of the current runtime; it starts on its own.
    static MatchScene Build(const MatchOptions& options);
};

}  // namespace Mirefall
