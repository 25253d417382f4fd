#pragma once
// Tweens: a value, a position, a scale, a rotation, a colour or an alpha animated from where it
// is to a target over a time, with an easing curve, an optional delay and a completion
// callback; and movement along a cubic Bezier path. The frame loop drives them (at the start
// of every frame, on scaled time unless told otherwise), so a virtual clock drives them too.
//
// A tween on an object ends silently when the object is destroyed and keeps running while the
// object is inactive; its start values are taken when its delay has passed. UI objects (with a
// RectTransform) move in canvas space; other objects move their Transform. Alpha and colour act on
// the object's Graphic, else its CanvasGroup (alpha). Handles are cheap to copy; a handle of a
// finished tween does nothing.

#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/BezierPath.h"
#include "engine/ui/Color.h"
#include "engine/ui/Easing.h"

namespace Engine {

struct TweenState;

class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenState> state) : _state(std::move(state)) {}

    TweenHandle& SetEase(EaseType ease);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetOnComplete(std::function<void()> callback);
    // Real time instead of scaled game time.
    TweenHandle& SetIgnoreTimeScale(bool on = true);
    // Plays the tween this many times in all (-1: for ever); pingPong reverses every other run.
    TweenHandle& SetLoops(int count, bool pingPong = false);

    // Ends it where it is; with callComplete the completion callback runs.
    void Cancel(bool callComplete = false);
    bool IsRunning() const;
    uint64_t id() const;

  private:
    std::shared_ptr<TweenState> _state;
};

class Tween {
  public:
    // owner may be null (the tween then lives until it ends); with an owner it dies with it.
    static TweenHandle Value(GameObject* owner, float from, float to, float seconds,
                             std::function<void(float)> onUpdate);
    static TweenHandle Value(GameObject* owner, Vector3 from, Vector3 to, float seconds,
                             std::function<void(Vector3)> onUpdate);
    static TweenHandle Value(GameObject* owner, Color from, Color to, float seconds,
                             std::function<void(Color)> onUpdate);

    // World position (canvas position for UI objects).
    static TweenHandle Move(GameObject* target, Vector3 to, float seconds);
    // Local position (anchoredPosition for UI objects).
    static TweenHandle MoveLocal(GameObject* target, Vector3 to, float seconds);
    // Along the path by arc length, from the path's start (world or canvas space).
    static TweenHandle MoveAlong(GameObject* target, const BezierPath& path, float seconds);
    static TweenHandle Scale(GameObject* target, Vector3 to, float seconds);
    static TweenHandle RotateZ(GameObject* target, float toDegrees, float seconds);
    static TweenHandle Alpha(GameObject* target, float to, float seconds);
    static TweenHandle ColorTo(GameObject* target, Color to, float seconds);
    static TweenHandle DelayedCall(GameObject* owner, float seconds,
                                   std::function<void()> callback);

    // Every tween on the object ends; with callComplete their callbacks run.
    static void Cancel(GameObject* target, bool callComplete = false);
    static bool IsTweening(GameObject* target);
    static int RunningCount();
    static void CancelAll();

    // Advances every tween; the frame loop calls it once a frame. Tests may call it directly.
    static void Update(float deltaTime, float unscaledDeltaTime);
};

}  // namespace Engine
