#pragma once
// Someone at the screens for scripted runs: presses the guest button, types a name into the
// name popup through the event system's key input, confirms it, answers every message box,
// follows the first run's walk over the menu (reads and closes its panels, presses the control
// in its hole, watches the chest reveal, leaves the edit panel) and then presses the menu's
// play button (once per visit of the menu, matchesToPlay times in all) or the menu button it
// was told to, each with a tap at the control's centre, once the control has been on screen a
// moment (its opening animation over) and nothing covers it (a loading screen still going
// away, the first run's dimmed screen).

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Menu {
class MenuScene;
}

namespace Mirefall {

class LoginAutopilot : public Engine::Component {
  public:
    static constexpr double SettleSeconds = 0.7;
    std::string playerName = "GHOST";
    int matchesToPlay = 1;
    // What it presses on the menu: "play", or the "leaderboard", "news" or "settings" button
    // (once), or "none".
    std::string menuAction = "play";
    // The phase of the first run's walk at which the player closes the game (onLeave, once);
    // -2 never.
    int leaveAtTutorialPhase = -2;
    std::function<void()> onLeave;

    void Update() override;
    int taps() const { return _taps; }

  private:
    bool Settled(const void* target);
    static Engine::GameObject* FindButton(Engine::GameObject& root, const std::string& what);
    // False, and no tap, while something else lies over the control's centre.
    bool Tap(Engine::GameObject& object);
    // True while the first run's walk is under way over this menu (and so no play yet).
    bool WalkFirstRun(Corvane::Menu::MenuScene& menu);
    // Whether the control lies in the menu's page row as it shows now (true off the row).
    static bool InView(Engine::GameObject& object, Corvane::Menu::MenuScene& menu);
    // Taps a control once it has settled; false while it is missing or hidden.
    bool TapWhenSettled(Engine::GameObject* object);

    const void* _watching = nullptr;
    double _since = 0.0;
    int _taps = 0;
    bool _typed = false;
    const void* _guestPressedIn = nullptr;
    Engine::Ref<Corvane::Menu::MenuScene> _playPressedIn;
    int _plays = 0;
};

}  // namespace Mirefall
