#pragma once
// The picture of one shooter on the board: six pose objects (aim and fire toward the left,
// middle and right lanes), one shown at a time by the figure's pose animations. The shooter's
// firing animation ("LeftFire", "MidFire", "RightFire") shows the fire pose and then settles
// on the aim pose of the same direction. Each pose holds one picture holder per picture it
// shows; SetupSprites fills them from the character and weapon tables.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/AnimatorController.h"
#include "game/match/scriptable/CharacterSpriteGroup.h"
#include "game/match/scriptable/WeaponSpritesParam.h"

namespace Corvane::Gameplay {

class PlayerFigure : public Engine::Component {
  public:
    using ControllerPtr = std::shared_ptr<const Engine::AnimatorController>;
    using Holder = Engine::Ref<Engine::SpriteRenderer>;

    static constexpr const char* LeftAim = "LeftAim";
    static constexpr const char* LeftFire = "LeftFire";
    static constexpr const char* MidAim = "MidAim";
    static constexpr const char* MidFire = "MidFire";
    static constexpr const char* RightAim = "RightAim";
    static constexpr const char* RightFire = "RightFire";
    static constexpr float FireStateLength = 1.0f;  // played at 1 / the shooter's fire duration

    Engine::Ref<Engine::GameObject> leftAimPose;
    Engine::Ref<Engine::GameObject> leftFirePose;
    Engine::Ref<Engine::GameObject> midAimPose;
    Engine::Ref<Engine::GameObject> midFirePose;
    Engine::Ref<Engine::GameObject> rightAimPose;
    Engine::Ref<Engine::GameObject> rightFirePose;

    virtual void SetupSprites(const Scriptable::CharacterSpriteGroup& characterSpriteGroup,
                              const Scriptable::WeaponSpritesParam& weaponSpritesParam) = 0;

    // The one pose object now shown; empty when none or more than one is.
    std::string ShownPose() const;
    // Every picture holder, for checks that each has a picture.
    virtual std::vector<Engine::SpriteRenderer*> Holders() const = 0;

    // The pose states, one per pose object (children named after the states), "MidAim" first.
    static ControllerPtr PoseAnimations();

  protected:
    static void Set(const Holder& holder, const std::string& sprite) {
        if (holder) holder->sprite = sprite;
    }
};

}  // namespace Corvane::Gameplay
