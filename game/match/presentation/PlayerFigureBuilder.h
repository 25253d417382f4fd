#pragma once
// Builds the two shooters' figures as world pictures: pose objects named after the pose
// states, each with its picture holders stacked in drawing order, and the pose animator. A
// figure attached to a shooter becomes the shooter's firing animator, so each shot shows the
// fire pose toward its lane.

#include "engine/core/Math.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Gameplay {

class LocalPlayerFigure;
class OpponentPlayerFigure;
class PlayerCharacter;

class PlayerFigureBuilder {
  public:
    static constexpr float FigureSize = 5.0f;  // world units, square pictures
    static constexpr int SortingLayer = 2;

    static LocalPlayerFigure* BuildLocal(Engine::GameObject* parent);
    static OpponentPlayerFigure* BuildOpponent(Engine::GameObject* parent);

    // Builds the figure on the shooter's object and makes its animator the firing one (unless
    // the shooter already has one).
    static LocalPlayerFigure* AttachLocal(PlayerCharacter& character);
    static OpponentPlayerFigure* AttachOpponent(PlayerCharacter& character);
};

}  // namespace Corvane::Gameplay
