#pragma once
// Base of everything a canvas draws: a colour, whether it takes touches (raycastTarget), and
// named integer material parameters that switch a look in the renderer's shader stand-in (for
// example "_Toggle" = 1 shows a picture distorted). A graphic draws and takes touches only
// while it is enabled and its object is active; its rectangle is the object's RectTransform.

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Color.h"

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
  public:
    Color color() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float alpha() const { return _color.a; }
    void SetAlpha(float a) { _color.a = a; }

    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    // Missing parameters read as 0.
    int GetMaterialInt(const std::string& name) const;
    void SetMaterialInt(const std::string& name, int value) { _materialInts[name] = value; }
    bool HasMaterialInt(const std::string& name) const { return _materialInts.contains(name); }
    const std::map<std::string, int>& materialInts() const { return _materialInts; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // The colour with the alpha of every CanvasGroup up the chain applied.
    Color EffectiveColor() const;

    // A graphic may refuse a touch inside its rectangle (canvas-space point).
    virtual bool IsRaycastLocationValid(Vector2 /*canvasPoint*/) const { return true; }

  private:
    Color _color = Color::white();
    bool _raycastTarget = true;
    std::map<std::string, int> _materialInts;
};

}  // namespace Engine
