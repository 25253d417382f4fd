/*
 * Takes one trail through its cycle: Initialize ties it to a pool, Enable resets and shows it,
 * AddPoint extends it, and StartFadeOut colours it and starts a timed fade. The fade ends by
 * queueing the trail in its pool and hiding it, so Enable must run before the next use. Sparks
 * stay in particleList and are reused from stroke to stroke.
 */
#include "game/recognition/drawing/S_LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace PatternRecognition {

S_LineRenderer* S_LineRenderer::Initialize(Pool* pool) {
    poolBelongsTo = pool;
    return this;
}

S_LineRenderer* S_LineRenderer::Enable() {
    SetColors(defaultColor);
    // The fade leaves its sparks switched on; putting them out here also frees them for TakeSpark.
    for (Engine::GameObject* spark : particleList)
        if (spark) spark->SetActive(false);
    gameObject().SetActive(true);
    renderer.points.clear();
    return this;
}

void S_LineRenderer::AddPoint(Engine::Vector3 worldPoint) {
    renderer.points.push_back(worldPoint);
}

void S_LineRenderer::SetColors(Engine::Color c) {
    renderer.startColor = c;
    renderer.endColor = c;
}

int S_LineRenderer::ShownSparks() const {
    int shown = 0;
    for (const Engine::GameObject* spark : particleList)
        if (spark && spark->activeSelf()) ++shown;
    return shown;
}

Engine::GameObject* S_LineRenderer::TakeSpark() {
    for (Engine::GameObject* spark : particleList) {
        if (spark && !spark->activeSelf()) {
            spark->transform().SetPosition(transform().position());
            return spark;
        }
    }
    Engine::GameObject* made = successParticle
                                   ? Engine::Prefabs::Instantiate(successParticle, &gameObject())
                                   : Engine::GameObject::Create("Spark", &gameObject());
    if (made) particleList.push_back(made);
    return made;
}

void S_LineRenderer::StartFadeOut(bool isMatched) {
    // A hidden trail may already be in the pool, and a second fade would queue it twice. For the
    // same reason a running fade is stopped before another starts.
    if (!IsShown()) return;
    if (_fade.IsRunning()) StopCoroutine(_fade);
    if (!isMatched) {
        _fade = StartCoroutine(IeFade(failedColor));
        return;
    }
    _fade = StartCoroutine(IeFade(successColor));
    if (particlesPerVertice <= 0) return;
    // The setting is a stride along the points: at 10, a trail of 25 points gets sparks at points
    // 0, 10 and 20. Each spark is activated before the next TakeSpark, which would otherwise hand
    // out the same idle one again.
    for (size_t i = 0; i < renderer.points.size(); i += static_cast<size_t>(particlesPerVertice)) {
        Engine::GameObject* spark = TakeSpark();
        if (!spark) break;
        spark->transform().SetPosition(renderer.points[i]);
        spark->SetActive(true);
    }
}

Engine::Coroutine S_LineRenderer::IeFade(Engine::Color c) {
    SetColors(c);
    if (timeBeforeStartFade > 0.0f) co_await Engine::WaitForSeconds{timeBeforeStartFade};
    // A zero life fades in one step.
    auto step = [this] { return lifeTime > 0.0f ? Engine::Time::deltaTime() / lifeTime : 1.0f; };
    if (fadeMode == FadeMode::Alpha) {
        // With a life of 0.25 s and frames of 0.0625 s, each step takes 0.25 off the alpha, so the
        // trail is gone after four steps.
        while (c.a > 0.0f) {
            c.a -= step();
            SetColors(c);
            co_await Engine::NextFrame{};
        }
    } else if (fadeMode == FadeMode::Color) {
        float t = 1.0f;
        do {
            t -= step();
            c = Engine::Color::Lerp(c, fadeColor, 1.0f - t);
            SetColors(c);
            co_await Engine::NextFrame{};
        } while (t > 0.0f);
    } else {
        co_await Engine::NextFrame{};
    }
    _fade = {};
    ReturnToPool();
}

void S_LineRenderer::ReturnToPool() {
    renderer.points.clear();
    if (poolBelongsTo) poolBelongsTo->push_back(this);
    // Last: hiding the trail ends this sequence.
    gameObject().SetActive(false);
}

}  // namespace PatternRecognition
