#pragma once
// Settings for a whole subtree: an alpha multiplied into every graphic below, whether the
// subtree takes touches (blocksRaycasts) and whether its controls respond (interactable).
// ignoreParentGroups stops the chain here.

#include "engine/core/Component.h"

namespace Engine {

class CanvasGroup : public Component {
  public:
    float alpha() const { return _alpha; }
    void SetAlpha(float a) { _alpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
    bool interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { _ignoreParentGroups = on; }

    // Walks the enabled groups from the object up: the alpha product, and whether touches and
    // interaction are allowed.
    static float AlphaFor(const GameObject& object);
    static bool BlocksRaycastsFor(const GameObject& object);
    static bool InteractableFor(const GameObject& object);

  private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace Engine
