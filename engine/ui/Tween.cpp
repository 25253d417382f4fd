/*
 * Animates objects and plain values over time. Each factory packs its work into closures and hands
 * them to Add, which stores a shared state in the current runtime's registry. Once a frame the
 * poller calls Update, which passes each live state to Step for the delay, the start values, the
 * eased value and the loops. Handles point at the same state, so settings changed through them
 * reach a running tween. Ending a tween only marks it; Update removes marked entries after its
 * pass.
 */
#include "engine/ui/Tween.h"
#include "engine/core/RuntimeLocal.h"

#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

struct TweenState {
    uint64_t id = 0;
    // Tells a tween made without an owner, which may run on, from one whose owner has been
    // destroyed; owner is null in both cases.
    bool hasOwner = false;
    Ref<GameObject> owner;
    float duration = 0.0f;
    float delay = 0.0f;
    double delayElapsed = 0.0;
    double elapsed = 0.0;
    EaseType ease = EaseType::Linear;
    bool ignoreTimeScale = false;
    int loops = 1;
    bool pingPong = false;
    // Finished runs; its parity picks the direction when pingPong is on.
    int runsDone = 0;
    bool started = false;
    bool finished = false;
    std::function<void()> onStart;     // takes the start values
    std::function<void(float)> apply;  // eased progress, may overshoot
    std::function<void()> onComplete;
};

namespace {

// Tweens of the current runtime, driven by a poller at the start of each of its frames.
struct TweenRegistry {
    std::vector<std::shared_ptr<TweenState>> running;
    uint64_t nextId = 1;
    bool hooked = false;
};

RuntimeLocal<TweenRegistry> g_tweens;

// Hooks the poller on first use. With no current runtime the flag stays false and the next call
// tries again; once set, it prevents a second poller, which would advance every tween twice a
// frame.
TweenRegistry& Tweens() {
    TweenRegistry& registry = g_tweens.Get();
    if (!registry.hooked) {
        if (Runtime* rt = Runtime::Current()) {
            rt->AddPoller([] { Tween::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
            registry.hooked = true;
        }
    }
    return registry;
}

// Example: three steps of 0.1f sum to about 0.3000000045, just under a 0.3f duration of about
// 0.3000000119; without the slack the tween would need a fourth frame.
constexpr double Slack = 1e-6;  // float frame times summed in double

// Nothing is applied here: the first value is written by a later Update. Negative durations become
// 0, and ids start at 1 because an empty handle reports 0.
TweenHandle Add(GameObject* owner, float seconds, std::function<void()> onStart,
                std::function<void(float)> apply) {
    auto& reg = Tweens();
    auto s = std::make_shared<TweenState>();
    s->id = reg.nextId++;
    s->hasOwner = owner != nullptr;
    s->owner = owner;
    s->duration = std::max(0.0f, seconds);
    s->onStart = std::move(onStart);
    s->apply = std::move(apply);
    reg.running.push_back(s);
    return TweenHandle(s);
}

bool OwnerGone(const TweenState& s) {
    return s.hasOwner && !s.owner;
}

// The flag is set before the callback runs, so a callback that cancels its own tween returns at
// once and completion cannot fire twice. Moving the callback out also frees its captures even
// while handles keep the state.
void Finish(TweenState& s, bool callComplete) {
    if (s.finished) return;
    s.finished = true;
    if (callComplete && s.onComplete) {
        auto cb = std::move(s.onComplete);
        s.onComplete = nullptr;
        cb();
    }
}

// Advances one tween by step seconds of its own clock.
void Step(TweenState& s, double step) {
    if (s.delayElapsed < s.delay) {
        s.delayElapsed += step;
        if (s.delayElapsed + Slack < s.delay) return;
        // Time beyond the delay goes into the run: with a delay of 0.5, 0.4 already waited and a
        // step of 0.2, the run starts with 0.1. The max covers a delay that ended within Slack.
        step = std::max(0.0, s.delayElapsed - s.delay);
    }
    // Start values are read once, after the delay, and later loops reuse them.
    if (!s.started) {
        s.started = true;
        if (s.onStart) s.onStart();
    }
    s.elapsed += step;
    // One long step can finish several runs. With duration 0.5, three loops and a step of 1.2, two
    // runs complete and the third is left at 0.2, a progress of 0.4.
    while (true) {
        bool done = s.duration <= 0.0f || s.elapsed + Slack >= s.duration;
        float r = done ? 1.0f : static_cast<float>(s.elapsed / s.duration);
        bool backwards = s.pingPong && (s.runsDone % 2 == 1);
        // A backward run mirrors the progress before easing, so 0.25 is evaluated as 0.75 and the
        // way back retraces the same curve.
        if (s.apply) s.apply(Easing::Evaluate(s.ease, backwards ? 1.0f - r : r));
        // apply can run caller code that cancels the tween or destroys its owner, so both are
        // checked again before the run counts.
        if (!done || OwnerGone(s) || s.finished) return;
        ++s.runsDone;
        // A negative loop count never meets this test and so repeats for ever.
        if (s.loops >= 0 && s.runsDone >= s.loops) {
            Finish(s, true);
            return;
        }
        s.elapsed = s.duration > 0.0f ? std::max(0.0, s.elapsed - s.duration) : 0.0;
        if (s.duration <= 0.0f) return;  // an endless zero-length loop runs once a frame
    }
}

Vector3 CurrentPosition(GameObject& o, bool local) {
    if (auto* rt = o.GetComponent<RectTransform>())
        return local ? Vector3(rt->anchoredPosition()) : Vector3(rt->position());
    return local ? o.transform().localPosition() : o.transform().position();
}

// UI objects take only x and y; z is dropped.
void SetPosition(GameObject& o, Vector3 p, bool local) {
    if (auto* rt = o.GetComponent<RectTransform>()) {
        if (local)
            rt->SetAnchoredPosition(p.xy());
        else
            rt->SetPosition(p.xy());
        return;
    }
    if (local)
        o.transform().SetLocalPosition(p);
    else
        o.transform().SetPosition(p);
}

TweenHandle MoveImpl(GameObject* target, Vector3 to, float seconds, bool local) {
    Ref<GameObject> ref(target);
    // Shared because two separate closures need it: the start closure writes it and the apply
    // closure reads it.
    auto from = std::make_shared<Vector3>();
    return Add(
        target, seconds,
        [ref, from, local] {
            if (GameObject* o = ref.get()) *from = CurrentPosition(*o, local);
        },
        [ref, from, to, local](float r) {
            // Not clamped, so an overshooting ease passes the target: from 0 to 100 at r = 1.1
            // gives 110.
            if (GameObject* o = ref.get()) SetPosition(*o, *from + (to - *from) * r, local);
        });
}

}  // namespace

TweenHandle& TweenHandle::SetEase(EaseType ease) {
    if (_state) _state->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Ignored once the run has begun, as the start values are already taken.
    if (_state && !_state->started) _state->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::SetOnComplete(std::function<void()> callback) {
    if (_state) _state->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool on) {
    if (_state) _state->ignoreTimeScale = on;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, bool pingPong) {
    if (_state) {
        _state->loops = count == 0 ? 1 : count;
        _state->pingPong = pingPong;
    }
    return *this;
}

void TweenHandle::Cancel(bool callComplete) {
    if (_state) Finish(*_state, callComplete);
}

bool TweenHandle::IsRunning() const {
    return _state && !_state->finished && !OwnerGone(*_state);
}

uint64_t TweenHandle::id() const {
    return _state ? _state->id : 0;
}

TweenHandle Tween::Value(GameObject* owner, float from, float to, float seconds,
                         std::function<void(float)> onUpdate) {
    return Add(owner, seconds, nullptr, [from, to, fn = std::move(onUpdate)](float r) {
        if (fn) fn(from + (to - from) * r);
    });
}

TweenHandle Tween::Value(GameObject* owner, Vector3 from, Vector3 to, float seconds,
                         std::function<void(Vector3)> onUpdate) {
    return Add(owner, seconds, nullptr, [from, to, fn = std::move(onUpdate)](float r) {
        if (fn) fn(from + (to - from) * r);
    });
}

TweenHandle Tween::Value(GameObject* owner, Color from, Color to, float seconds,
                         std::function<void(Color)> onUpdate) {
    return Add(owner, seconds, nullptr, [from, to, fn = std::move(onUpdate)](float r) {
        if (fn) fn(Color::LerpUnclamped(from, to, r));
    });
}

TweenHandle Tween::Move(GameObject* target, Vector3 to, float seconds) {
    return MoveImpl(target, to, seconds, false);
}

TweenHandle Tween::MoveLocal(GameObject* target, Vector3 to, float seconds) {
    return MoveImpl(target, to, seconds, true);
}

// The closure keeps its own copy of the path, so the caller's may go away.
TweenHandle Tween::MoveAlong(GameObject* target, const BezierPath& path, float seconds) {
    Ref<GameObject> ref(target);
    return Add(target, seconds, nullptr, [ref, path](float r) {
        if (GameObject* o = ref.get()) SetPosition(*o, path.PointAtDistance(r), false);
    });
}

TweenHandle Tween::Scale(GameObject* target, Vector3 to, float seconds) {
    Ref<GameObject> ref(target);
    auto from = std::make_shared<Vector3>();
    return Add(
        target, seconds,
        [ref, from] {
            if (GameObject* o = ref.get()) *from = o->transform().localScale();
        },
        [ref, from, to](float r) {
            if (GameObject* o = ref.get()) o->transform().SetLocalScale(*from + (to - *from) * r);
        });
}

TweenHandle Tween::RotateZ(GameObject* target, float toDegrees, float seconds) {
    Ref<GameObject> ref(target);
    auto from = std::make_shared<float>();
    return Add(
        target, seconds,
        [ref, from] {
            if (GameObject* o = ref.get()) *from = o->transform().localRotationZ();
        },
        [ref, from, toDegrees](float r) {
            if (GameObject* o = ref.get())
                o->transform().SetLocalRotationZ(*from + (toDegrees - *from) * r);
        });
}

TweenHandle Tween::Alpha(GameObject* target, float to, float seconds) {
    Ref<GameObject> ref(target);
    // Stays 1 when the object has neither a Graphic nor a CanvasGroup. Reading and writing both
    // look for the Graphic first, so the start value comes from the component being faded.
    auto from = std::make_shared<float>(1.0f);
    auto read = [](GameObject& o) {
        if (auto* g = o.GetComponent<Graphic>()) return g->alpha();
        if (auto* cg = o.GetComponent<CanvasGroup>()) return cg->alpha();
        return 1.0f;
    };
    return Add(
        target, seconds,
        [ref, from, read] {
            if (GameObject* o = ref.get()) *from = read(*o);
        },
        [ref, from, to](float r) {
            GameObject* o = ref.get();
            if (!o) return;
            float a = *from + (to - *from) * r;
            if (auto* g = o->GetComponent<Graphic>())
                g->SetAlpha(a);
            else if (auto* cg = o->GetComponent<CanvasGroup>())
                cg->SetAlpha(a);
        });
}

TweenHandle Tween::ColorTo(GameObject* target, Color to, float seconds) {
    Ref<GameObject> ref(target);
    auto from = std::make_shared<Color>();
    return Add(
        target, seconds,
        [ref, from] {
            if (GameObject* o = ref.get())
                if (auto* g = o->GetComponent<Graphic>()) *from = g->color();
        },
        [ref, from, to](float r) {
            if (GameObject* o = ref.get())
                if (auto* g = o->GetComponent<Graphic>())
                    g->SetColor(Color::LerpUnclamped(*from, to, r));
        });
}

// A zero-length tween: the first step after the delay completes it. Even with 0 seconds the
// callback waits for an Update instead of running inside this call.
TweenHandle Tween::DelayedCall(GameObject* owner, float seconds, std::function<void()> callback) {
    TweenHandle h = Add(owner, 0.0f, nullptr, nullptr);
    h.SetDelay(seconds).SetOnComplete(std::move(callback));
    return h;
}

void Tween::Cancel(GameObject* target, bool callComplete) {
    if (!target) return;
    // Completion callbacks may start tweens and grow the running list, so the loop walks a copy.
    auto snapshot = Tweens().running;
    for (auto& s : snapshot)
        if (s->hasOwner && s->owner.get() == target) Finish(*s, callComplete);
}

bool Tween::IsTweening(GameObject* target) {
    for (auto& s : Tweens().running)
        if (s->hasOwner && s->owner.get() == target && !s->finished) return true;
    return false;
}

// Ended tweens stay listed until the next sweep, so they are filtered out here.
int Tween::RunningCount() {
    int n = 0;
    for (auto& s : Tweens().running)
        if (!s->finished && !OwnerGone(*s)) ++n;
    return n;
}

void Tween::CancelAll() {
    auto snapshot = Tweens().running;
    for (auto& s : snapshot)
        Finish(*s, false);
    // Clearing is fine during Update: its snapshot still holds the states, and their finished flag
    // makes it skip them.
    Tweens().running.clear();
}

void Tween::Update(float deltaTime, float unscaledDeltaTime) {
    auto& reg = Tweens();
    // Tweens started by a callback wait for the next frame.
    auto snapshot = reg.running;
    for (auto& s : snapshot) {
        // A callback earlier in this pass may have ended this tween.
        if (s->finished || OwnerGone(*s)) continue;
        Step(*s, s->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    }
    std::erase_if(reg.running, [](const std::shared_ptr<TweenState>& s) {
        return s->finished || OwnerGone(*s);
    });
}

}  // namespace Engine
