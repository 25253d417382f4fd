#pragma once
// The game against its services: the login scene (configuration, sign-in, name), then the menu,
// whose play button finds a match through the web service and the room service (another
// player, or the bot when nobody comes), plays it, uploads the result for real and returns to
// the menu. Without a room server the rooms are served inside the process, so every match is
// against the bot. Headless runs have someone at the screens and the autoplayer drawing, and
// print one JSON line per match once the menu is back: what the upload answered and what the
// account holds afterwards. They run on the virtual clock, paced to the real one while
// connected to a room server (its clock is real).

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderLoop.h"

namespace Mirefall {

struct OnlineGameOptions {
    std::string servicesUrl;  // empty: the settings' address
    std::string identityUrl;  // empty: the settings' (or the services address)
    bool headless = false;
    bool autoplay = false;
    // With autoplay: the buttons are pressed, but nobody draws in the matches.
    bool idle = false;
    std::string menuAction = "play";  // what the scripted player presses on the menu
    // With autoplay: the player closes the game once the first run's walk over the menu
    // reaches this phase (the stored tutorial phase); unset, the walk is followed to its end.
    std::optional<int> leaveAtTutorialPhase;
    std::string playerName = "GHOST";
    float skill = 0.5f;
    int32_t seed = 1;
    double maxSeconds = 900.0;  // headless: simulated seconds before giving up
    // The room server; empty, rooms inside the process.
    std::string roomHost;
    uint16_t roomPort = 0;
    std::vector<uint16_t> roomMorePorts;  // further ports of the same room front
    int matches = 1;              // headless: matches played from the menu before the run ends
    float matchSeconds = 180.0f;  // the match clock
    Engine::RenderLoopOptions loop;
};

class OnlineGame {
  public:
    // 0 when the result was uploaded (headless) or the window was closed.
    static int Run(const OnlineGameOptions& options, FILE* out);
    // A services address is configured (settings file or environment), so the game starts
    // at the login scene.
    static bool Configured();
};

}  // namespace Mirefall
