#include "app/mirefall/ScreenRoomMatch.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/mirefall/RoomMatchPhone.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/rooms/EnetRoomClient.h"
#include "game/net/GamePhotonManager.h"
#include "game/net/GlobalPun.h"

namespace Mirefall {

namespace {

using Steady = std::chrono::steady_clock;

// Real-time frames where nothing else paces them: the room server's clock runs in real time,
// so a client on the virtual clock keeps its game time near network time only this way.
class FramePacer {
  public:
    void Wait() {
        _next += std::chrono::microseconds(16'667);
        if (_next > Steady::now())
            std::this_thread::sleep_until(_next);
        else
            _next = Steady::now();
    }

  private:
    Steady::time_point _next = Steady::now();
};

double SecondsSince(Steady::time_point since) {
    return std::chrono::duration<double>(Steady::now() - since).count();
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "mirefall: %s\n", why.c_str());
    return 1;
}

}  // namespace

int ScreenRoomMatch::Play(const ScreenRoomMatchSettings& settings, std::FILE* out) {
    const RoomMatchSettings& phoneSettings = settings.server.phone;
    Engine::Rooms::EnetEndpoint endpoint;
    endpoint.Host = settings.server.host;
    endpoint.Port = settings.server.port;
    endpoint.MorePorts = settings.server.morePorts;
    // On its own real clock: the connection outlives the runtime that opens it.
    Engine::Rooms::EnetRoomClient client(endpoint);

    // The way into the room, on a runtime of its own. The opponent's readiness may already
    // have come with the last poll; it is carried over to the screen's runtime.
    bool opponentReady = false;
    double opponentReadyTime = 0.0;
    std::string roomName;
    {
        Engine::Runtime lobby(std::make_unique<Engine::RealClock>());
        client.AttachTo(lobby);
        RoomMatchSettings lobbySettings = phoneSettings;
        lobbySettings.buildMatch = false;
        RoomMatchPhone phone(client, lobbySettings);
        phone.onRoomCreated = [out](const std::string& name) {
            std::fprintf(out, "{\"room\": \"%s\"}\n", name.c_str());
            std::fflush(out);
            std::fprintf(stderr,
                         "mirefall: room %s is open; the other player joins with --join %s\n",
                         name.c_str(), name.c_str());
        };
        phone.Start();
        FramePacer pacer;
        while (!phone.Settled()) {
            lobby.RunFrame();
            phone.Step();
            pacer.Wait();
        }
        if (phone.phase() == RoomMatchPhone::Phase::Failed) {
            std::string error = phone.Error();
            phone.TearDown();
            client.DetachFromRuntime();
            client.Disconnect();
            return Fail(error);
        }
        roomName = phone.RoomName();
        if (auto* pun = Corvane::Gameplay::GlobalPun::Instance()) {
            opponentReady = pun->OpponentReady;
            opponentReadyTime = pun->OpponentReadyTime;
        }
        phone.TearDown();
        client.DetachFromRuntime();
    }

    MatchOptions match = phoneSettings.match;
    match.room = &client;
    match.globalPun = nullptr;
    ScreenRunOptions run = settings.run;
    const bool paced =
        settings.loop.mode != Engine::RenderMode::Window || settings.run.virtualClock;
    Engine::RenderLoop* loop = nullptr;
    bool commenced = false, leftToMenu = false, timedOut = false, turnedIntoBot = false;
    Steady::time_point handshakeSince = Steady::now();
    FramePacer pacer;

    auto afterBuild = settings.run.afterBuild;
    run.afterBuild = [&, afterBuild](MatchScene& m, MatchScreen& screen, Engine::RenderLoop& l) {
        loop = &l;
        // Before the connection is polled again, so nothing it brings goes unheard.
        if (auto* pun = Corvane::Gameplay::GlobalPun::Instance()) {
            pun->ResetAllGlobalVar();
            if (opponentReady) {
                pun->OpponentReady = true;
                pun->OpponentReadyTime = opponentReadyTime;
            }
            pun->SetRoomClient(&client);
        }
        client.AttachTo(*Engine::Runtime::Current());
        if (m.photon) {
            // No menu to go back to: the screen ends instead.
            m.photon->loadMenuScene = [&] {
                leftToMenu = true;
                if (loop) loop->Quit();
            };
            auto turned = m.photon->onTurnedIntoBotMatch;
            m.photon->onTurnedIntoBotMatch = [&, turned] {
                turnedIntoBot = true;
                if (turned) turned();
            };
        }
        handshakeSince = Steady::now();
        if (afterBuild) afterBuild(m, screen, l);
    };
    auto afterFrame = settings.run.afterFrame;
    const double waitSeconds = phoneSettings.waitSeconds;
    run.afterFrame = [&, afterFrame](MatchScene& m, MatchScreen& screen) {
        if (m.photon && m.photon->Commenced()) commenced = true;
        // A match whose opponent never turns up is no match.
        if (!commenced && !timedOut && SecondsSince(handshakeSince) > waitSeconds) {
            timedOut = true;
            if (loop) loop->Quit();
        }
        if (afterFrame) afterFrame(m, screen);
        if (paced) pacer.Wait();
    };

    ScreenRunReport report = RunMatchOnScreen(match, settings.loop, run);
    client.Disconnect();
    report.match.seed = match.seed;
    report.match.opponent = turnedIntoBot ? "bot" : "opponent";
    if (report.match.winner == "bot") report.match.winner = report.match.opponent;
    std::fprintf(out, "{\"room\": \"%s\", \"commenced\": %s, \"frames\": %d, \"match\": %s}\n",
                 roomName.c_str(), commenced ? "true" : "false", report.frames,
                 report.match.ToJson().c_str());
    std::fflush(out);

    if (report.result != 0) return Fail("the match could not be drawn (see the log above)");
    if (timedOut) return Fail("the opponent never became ready");
    if (!commenced && leftToMenu) return Fail("the connection was lost before the match began");
    if (!commenced) return Fail("the screen ended before the match began");
    // A window closed mid-match is the player's choice, not a fault.
    if (report.match.endCause == "opponent left" || report.match.endCause == "disconnected")
        return Fail(RoomMatchPhone::EndProblem(report.match, client.LastDisconnectCause()));
    return 0;
}

}  // namespace Mirefall
