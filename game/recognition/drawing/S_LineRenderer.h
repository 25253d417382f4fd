#pragma once
// One stroke trail: a polyline in world space with a start and an end colour, drawn under the
// finger while a stroke lasts. When the stroke has been judged it waits a moment and fades
// (green with sparks along it when it matched, red when not), then goes back to its pool.
// The trail is kept as data (points, colours, shown) for the renderer to draw.

#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefabs.h"
#include "engine/ui/Color.h"

namespace PatternRecognition {

enum class FadeMode { Alpha = 0, Color = 1 };

class S_LineRenderer : public Engine::Component {
  public:
    using Pool = std::deque<S_LineRenderer*>;

    static constexpr Engine::Color defaultColor{1, 1, 1, 1};
    static constexpr Engine::Color failedColor{1, 0, 0, 1};
    static constexpr Engine::Color successColor{0, 1, 0, 1};

    // The polyline: its points and its two colours.
    struct Polyline {
        std::vector<Engine::Vector3> points;
        Engine::Color startColor = defaultColor;
        Engine::Color endColor = defaultColor;
        float width = 0.15f;
    };

    Polyline renderer;
    float lifeTime = 0.25f;
    float timeBeforeStartFade = 0.5f;
    FadeMode fadeMode = FadeMode::Alpha;
    Engine::Color fadeColor = Engine::Color::clear();
    int particlesPerVertice = 10;
    Engine::Prefab successParticle;  // the spark template; unset makes bare spark objects
    std::vector<Engine::GameObject*> particleList;
    Pool* poolBelongsTo = nullptr;

    S_LineRenderer* Initialize(Pool* pool);
    S_LineRenderer* Enable();
    void AddPoint(Engine::Vector3 worldPoint);
    void StartFadeOut(bool isMatched);

    bool IsShown() const { return gameObject().activeSelf(); }
    bool IsFading() const { return _fade.IsRunning(); }
    int ShownSparks() const;

  private:
    Engine::Coroutine IeFade(Engine::Color c);
    Engine::GameObject* TakeSpark();
    void SetColors(Engine::Color c);
    void ReturnToPool();

    Engine::CoroutineHandle _fade;
};

}  // namespace PatternRecognition
