#pragma once
// Everything visible and audible over an assembled match: the camera (with its shake), the
// board's pictures, ghosts, bullets and effects, the two figures dressed from the character
// and weapon tables, the stroke trail, the heads-up layer (clock, countdown, combo bar, names,
// damage flashes, waiting panel), the results screen on the play rules' hook, and the sounds
// and music through the audio manager. The match itself is untouched: this only reads it and
// gives its data-only pieces something to draw into.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "game/powerups/PowerUpsBuilder.h"

namespace Corvane::Gameplay {
struct MatchScene;
namespace UI {
class EndGamePopup;
class MatchHud;
}  // namespace UI
}  // namespace Corvane::Gameplay

namespace Mirefall {

using Corvane::Gameplay::MatchScene;
class BoardLook;
class PieceDresser;
class ScreenHud;
class TrailLook;

struct MatchScreenOptions {
    // Used when the match has no power-ups yet.
    Corvane::Gameplay::PowerUps::PowerUpsOptions powerUps;
    bool sounds = true;
    // The results screen's proceed (the menu's place until there is a menu); unset, nothing.
    std::function<void()> onProceed;
};

class MatchScreen : public Engine::Component {
  public:
    // Half the visible height in world units: the board (barriers at +-20), both gates and
    // both figures fit a 9:16 screen.
    static constexpr float OrthographicSize = 26.5f;

    static MatchScreen* Attach(MatchScene& match, const MatchScreenOptions& options = {});

    void LateUpdate() override;

    // The camera the drawing area turns touches into world points with; follows the scene's
    // world camera (and so its shake).
    const Engine::Camera& ScreenCamera() const { return _camera; }

    BoardLook* board = nullptr;
    PieceDresser* pieces = nullptr;
    TrailLook* trail = nullptr;
    ScreenHud* hud = nullptr;
    Corvane::Gameplay::UI::MatchHud* matchHud = nullptr;
    Corvane::Gameplay::UI::EndGamePopup* results = nullptr;
    Engine::GameObject* cameraObject = nullptr;

    // The results screen's pictures under the names the picture set uses.
    static void UseResultPictures(Corvane::Gameplay::UI::EndGamePopup& popup);

  private:
    Engine::Camera _camera{OrthographicSize, {1080.0f, 1920.0f}};
    bool _musicStarted = false;
    bool _sounds = true;
};

}  // namespace Mirefall
