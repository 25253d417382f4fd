#pragma once
// The hole of the tutorial overlay: a rectangle on the overlay's canvas that follows the
// highlighted control every frame (or the custom picture that shapes it), wherever that
// control's canvas is. The blocker's HoleMask reads this rectangle, so the dark picture is
// drawn everywhere except here and only a touch inside it reaches the control beneath. While
// the control is hidden the hole closes and the blocker is whole.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Corvane::Core {

class S_MaskRaycast : public Engine::Component {
  public:
    Engine::Ref<Engine::RectTransform> targetTransform;
    Engine::Ref<Engine::Canvas> targetCanvas;
    Engine::Ref<Engine::HoleMask> imageHole;  // on the dark picture
    Engine::Ref<Engine::Canvas> canvas;       // the overlay's
    Engine::Ref<Engine::Image> thisImage;     // the custom picture's copy, shown over the hole
    Engine::Ref<Engine::RectTransform> cacheImage;
    Engine::Ref<Engine::GameObject> outline;  // shown around an open hole

    // A null target resets the hole to the overlay's centre with no size and no picture.
    void SetTarget(Engine::RectTransform* target, Engine::RectTransform* customImage = nullptr);
    // The hole's rectangle in the overlay's canvas; false when no hole is open.
    bool HoleRect(Engine::Rect& out) const;

    void LateUpdate() override;

  private:
    void Follow();
    Engine::RectTransform* Rect() const;
};

}  // namespace Corvane::Core
