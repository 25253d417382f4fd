#pragma once
// Keeps a panel clear of the screen's cut-outs. With AllSides the panel is fitted to the
// screen's safe area (by its anchors or by its edge offsets over the authored ones, per axis
// only where ConformX / ConformY); the other settings move one edge by the unsafe strip at
// the top or bottom of the screen. The safe area is in screen pixels and is converted to the
// panel's canvas units. It fits itself at the end of its first frame and again whenever the
// safe area changes.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace Corvane::Core {

enum class SafeAreaEffectedAreas {
    AllSides = 0,
    BottomAffectTopPanel = 1,
    BottomAffectBtmPanel = 2,
    TopAffectBtmPanel = 3,
    TopAffectTopPanel = 4,
};

enum class EffectMethod { Anchor = 0, Offset = 1 };

class SafeArea : public Engine::Component {
  public:
    SafeAreaEffectedAreas effectingArea = SafeAreaEffectedAreas::AllSides;
    EffectMethod effectingMethod = EffectMethod::Anchor;
    bool ConformX = true;
    bool ConformY = true;

    void Start() override;
    void Update() override;

    void InitSafeArea();
    void Refresh();
    Engine::Rect GetSafeArea() const;
    void ApplySafeArea(Engine::Rect r);

    Engine::RectTransform* Panel() const { return _panel.get(); }
    Engine::Rect LastSafeArea() const { return _lastSafeArea; }
    Engine::Vector2 oriOffsetMin() const { return _oriOffsetMin; }
    Engine::Vector2 oriOffsetMax() const { return _oriOffsetMax; }
    bool Initialised() const { return _initialised; }

  private:
    Engine::Coroutine IeInitAtEndOfFrame();
    float PixelsToUnits() const;

    Engine::Ref<Engine::RectTransform> _panel;
    Engine::Rect _lastSafeArea{};
    Engine::Vector2 _oriOffsetMin{};
    Engine::Vector2 _oriOffsetMax{};
    bool _initialised = false;
    bool _lastWasApplied = false;
};

}  // namespace Corvane::Core
