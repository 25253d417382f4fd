#pragma once
// One match against another client through a room server, on screen: in a window (the player
// draws with the mouse, or the autoplayer does) or offscreen for a screenshot. The client first
// connects and creates or joins the room on a runtime of its own, printing the room's name
// ({"room": "..."}) for whoever starts the second client; once both players are in the room
// the match is built and played on screen over the same connection, which the screen's runtime
// then keeps polled. At the end it prints one JSON line: whether the match began, the frames
// drawn and the match report.

#include <cstdio>

#include "app/mirefall/ServerMatch.h"
#include "app/screen/RunMatchOnScreen.h"
#include "engine/render/RenderLoop.h"

namespace Mirefall {

struct ScreenRoomMatchSettings {
    ServerMatchSettings server;  // its phone's match is the one played on screen
    Engine::RenderLoopOptions loop;
    ScreenRunOptions run;
};

class ScreenRoomMatch {
  public:
    // 0 once the match began and the screen ran to its end (the window closed, the results
    // proceeded or the screenshot was saved); 1 when there was no match or no screen.
    static int Play(const ScreenRoomMatchSettings& settings, std::FILE* out);
};

}  // namespace Mirefall
