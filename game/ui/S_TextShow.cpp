/*
 * Separates preparing a text from showing it. ShowText fills a reserved label at once and appends
 * it to the queue; Update takes one label from the front whenever flagToShowNextText is up, lowers
 * the flag and starts the cooldown that raises it again. The current service is reached through
 * Instance, set in Awake.
 */
#include "game/ui/S_TextShow.h"

#include "engine/core/GameObject.h"
#include "engine/core/RuntimeLocal.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Core {

namespace {
Engine::RuntimeLocal<Engine::Ref<S_TextShow>> g_textShow;
}

S_TextShow* S_TextShow::Instance() {
    return g_textShow.Get().get();
}

void S_TextShow::Awake() {
    g_textShow.Get() = this;
}

void S_TextShow::OnDestroy() {
    // Cleared only if it still points here, so a newer service that has taken over stays
    // registered.
    if (g_textShow.Get().get() == this) g_textShow.Get().reset();
}

S_InGameText* S_TextShow::FreeLabel() {
    // Labels waiting in the queue already count as used and are passed over.
    for (const auto& label : inGameText)
        if (label && !label->IsTextUsed()) return label.get();
    Engine::GameObject* made = Engine::Prefabs::Instantiate(
        labelTemplate ? labelTemplate : Engine::Prefab(&UiPrefabs::BuildInGameText), &gameObject());
    S_InGameText* label = made ? made->GetComponentInChildren<S_InGameText>(true) : nullptr;
    // Added to the list so that later texts can reuse it.
    if (label) inGameText.emplace_back(label);
    return label;
}

void S_TextShow::ShowText(TextAppearPos appearPos, TextAppearAnim appearAnim,
                          const std::string& text, int fontSize, Engine::Color textColor,
                          std::function<void()> onShowComplete) {
    S_InGameText* label = FreeLabel();
    // With no label the text is dropped and its callback is not run.
    if (!label) return;
    label->ActivateText(appearPos, appearAnim, text, fontSize, textColor,
                        std::move(onShowComplete));
    gameTextQueue.emplace_back(label);
}

void S_TextShow::ShowText(TextAppearPos appearPos, TextAppearAnim appearAnim,
                          const std::string& text, int fontSize, TextGradient textGradientType,
                          std::function<void()> onShowComplete) {
    S_InGameText* label = FreeLabel();
    if (!label) return;
    label->ActivateText(appearPos, appearAnim, text, fontSize,
                        GetGradientInfo(textGradientType).vertexGradient,
                        std::move(onShowComplete));
    gameTextQueue.emplace_back(label);
}

TextGradientContent S_TextShow::GetGradientInfo(TextGradient type) const {
    for (const auto& entry : textGradientContent)
        if (entry.textGradient == type) return entry;
    // A type without an entry gets the default content.
    return TextGradientContent{};
}

void S_TextShow::Update() {
    if (gameTextQueue.empty() || !flagToShowNextText) return;
    flagToShowNextText = false;
    // With a cooldown of 0.2 s, three texts queued together start at about 0, 0.2 and 0.4 s,
    // however long their animations last.
    StartCoroutine(IeCooldown());
    Engine::Ref<S_InGameText> next = gameTextQueue.front();
    gameTextQueue.pop_front();
    // A label destroyed while queued still uses up its turn, as the cooldown has already begun.
    if (next) next->Activate();
}

Engine::Coroutine S_TextShow::IeCooldown() {
    co_await Engine::WaitForSeconds{cooldownForEachText};
    flagToShowNextText = true;
}

}  // namespace Corvane::Core
