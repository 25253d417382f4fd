#include "game/menu/BottomNewsLogic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/backend/config/GameInfoManager.h"

namespace Corvane::Menu {

std::string BottomNewsLogic::JoinTips(const std::vector<std::string>& tips) {
    std::string out;
    for (const auto& tip : tips)
        out += (out.empty() ? "" : " . ") + tip;
    return out;
}

void BottomNewsLogic::Start() {
    if (!newsText || !frame) return;
    // The text hangs from the frame's left edge: the frame runs from 0 to its width.
    _start = 0.0f;
    _end = frame->rect().width;
    if (useConfiguredTips) {
        const auto& config = SDK::GameInfoManager::Instance()->gameConfig;
        if (config) tips = config->bottomMenuTips;
    }
    newsText->SetText(JoinTips(tips));
    StartCoroutine(IePlaceAfterFrame());
}

Engine::Coroutine BottomNewsLogic::IePlaceAfterFrame() {
    co_await Engine::WaitForEndOfFrame{};
    Place();
}

float BottomNewsLogic::TextWidth() const {
    auto* rect = newsText->gameObject().GetComponent<Engine::RectTransform>();
    return rect ? rect->rect().width : 0.0f;
}

// The text's left edge at the frame's right edge, measured from its right edge from now on.
void BottomNewsLogic::Place() {
    auto* rect = newsText ? newsText->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) return;
    rect->SetPivot({1.0f, 0.5f});
    Engine::Vector2 p = rect->anchoredPosition();
    p.x = _end + TextWidth();
    rect->SetAnchoredPosition(p);
    _placed = true;
}

void BottomNewsLogic::Update() {
    if (!_placed || !newsText) return;
    auto* rect = newsText->gameObject().GetComponent<Engine::RectTransform>();
    Engine::Vector2 p = rect->anchoredPosition();
    p.x -= scrollSpeed * Engine::Time::deltaTime();
    rect->SetAnchoredPosition(p);
    if (p.x <= _start) Place();
}

}  // namespace Corvane::Menu
