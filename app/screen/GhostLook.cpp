/*
 * Gives a ghost its sprite and keeps it current each frame. Dress attaches one look per ghost,
 * hands it the ghost and a picture to draw into, and sets a starting phase. LateUpdate then reads
 * the ghost's speeds and side, advances the phase and writes the path SpriteFor composes.
 */
#include "app/screen/GhostLook.h"

#include <cmath>

#include "app/screen/BoardLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/match/board/Ghost.h"

namespace Mirefall {

namespace {
constexpr const char* TypeFolder[] = {"Normal", "Fast", "Slow"};
Engine::RuntimeLocal<int> g_dressed;
}  // namespace

GhostLook* GhostLook::Dress(Corvane::Gameplay::Units::Ghost& ghost) {
    // A ghost that already has a look gets it back unchanged, so dressing it again adds no second
    // picture.
    if (auto* existing = ghost.GetComponent<GhostLook>()) return existing;
    auto* look = ghost.gameObject().AddComponent<GhostLook>();
    look->_ghost = &ghost;
    look->_picture = AddPicture(&ghost.gameObject(), "Look", "", Size, Size, BoardLook::GhostLayer);
    look->_picture->pivot = {0.5f, 0.25f};
    // Start the walk somewhere different for each ghost so a wave does not step in time.
    int& dressed = g_dressed.Get();
    look->_phase = static_cast<float>(dressed++ % 4);
    return look;
}

std::string GhostLook::SpriteFor(int ghostType, bool floatsDown, int frame, bool frozen) {
    int type = ghostType >= 0 && ghostType < 3 ? ghostType : 0;
    std::string base = std::string("Sprites/Ghosts/") + TypeFolder[type] + "/";
    if (frozen) return base + (floatsDown ? "FrozenDown.svg" : "FrozenUp.svg");
    return base + (floatsDown ? "WalkDown" : "WalkUp") + std::to_string(frame % 4 + 1) + ".svg";
}

const std::string& GhostLook::Shown() const {
    return _picture->sprite;
}

void GhostLook::LateUpdate() {
    if (!_ghost || !_picture) return;
    const float animation = _ghost->AnimationSpeed();
    const bool frozen = animation <= 0.001f;
    if (!frozen) {
        float speed = std::fabs(_ghost->FinalisedMovementSpeed());
        // Pace is relative to NormalSpeed: a ghost at 3.2 has pace 2 and plays 12 frames per
        // second. With no movement speed, the animation speed serves as the pace.
        float pace = speed > 0.0f ? speed / NormalSpeed : animation;
        _phase = std::fmod(_phase + Engine::Time::deltaTime() * FramesPerSecond * pace, 4.0f);
    }
    const bool floatsDown = !_ghost->TargetOnOpposite();
    // The phase stays below 4, so the cast gives frames 0 to 3 while file names count from 1:
    // phase 2.7 going down shows WalkDown3.svg.
    _picture->sprite = SpriteFor(static_cast<int>(_ghost->ghostType), floatsDown,
                                 static_cast<int>(_phase), frozen);
    // Ghosts nearer the bottom of the screen overlap those behind them.
    _picture->sortingOrder =
        -static_cast<int>(std::lround(_ghost->transform().position().y * 10.0f));
}

}  // namespace Mirefall
