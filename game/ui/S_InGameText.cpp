/*
 * Takes a label through reservation, display and release. Prepare stores the settings and reserves
 * the label while it may still be hidden, so it can wait its turn; Activate applies the stored
 * position and plays the matching animation state. The animator event registered in Awake closes
 * the cycle through DeactivateObj.
 */
#include "game/ui/S_InGameText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Corvane::Core {

void S_InGameText::Awake() {
    // The flag prevents a second registration, which would run DeactivateObj twice for each event.
    if (anim && !_handlerAdded) {
        Engine::Ref<S_InGameText> self(this);
        anim->AddEventHandler(DeactivateEvent, [self] {
            // The handler may outlive the label, so it checks the reference before using it.
            if (self) self->DeactivateObj();
        });
        _handlerAdded = true;
    }
}

float S_InGameText::AnchorFor(TextAppearPos pos) {
    switch (pos) {
        case TextAppearPos::TOP:
            return 1.0f;
        case TextAppearPos::BOTTOM:
            return 0.25f;
        case TextAppearPos::MIDDLE:
            break;
    }
    // MIDDLE shares this fallback with values outside the enum.
    return 0.65f;
}

const char* S_InGameText::StateFor(TextAppearAnim appearAnim) {
    switch (appearAnim) {
        case TextAppearAnim::POPINNOTIFICATION:
            return "TextPopInNotification";
        case TextAppearAnim::POPIN:
            return "TextPopInAnim";
        case TextAppearAnim::FADEINFROMBOTTOM:
            break;
    }
    return "TextFadeInFromBottom";
}

void S_InGameText::Prepare(TextAppearPos appearPos, TextAppearAnim appearAnim,
                           const std::string& text, int fontSize,
                           std::function<void()> onShowComplete) {
    // Reserved here rather than in Activate, so a label still waiting to be shown isn't handed out
    // for another text.
    _isUsed = true;
    if (toShowText) {
        toShowText->SetFontSize(static_cast<float>(fontSize));
        toShowText->SetText(text);
    }
    thisTextAppearPos = appearPos;
    thisTextAppearAnim = appearAnim;
    OnAnimComplete = std::move(onShowComplete);
}

void S_InGameText::ActivateText(TextAppearPos appearPos, TextAppearAnim appearAnim,
                                const std::string& text, int fontSize, Engine::Color textColor,
                                std::function<void()> onShowComplete) {
    Prepare(appearPos, appearAnim, text, fontSize, std::move(onShowComplete));
    if (toShowText) {
        // A reused label may still have the gradient of its previous text.
        toShowText->SetEnableVertexGradient(false);
        toShowText->SetColor(textColor);
    }
}

void S_InGameText::ActivateText(TextAppearPos appearPos, TextAppearAnim appearAnim,
                                const std::string& text, int fontSize,
                                const Engine::VertexGradient& corners,
                                std::function<void()> onShowComplete) {
    Prepare(appearPos, appearAnim, text, fontSize, std::move(onShowComplete));
    if (toShowText) {
        // White replaces the colour left by an earlier plain text, which could otherwise tint the
        // gradient.
        toShowText->SetColor(Engine::Color::white());
        toShowText->SetEnableVertexGradient(true);
        toShowText->SetColorGradient(corners);
    }
}

void S_InGameText::Activate() {
    gameObject().SetActive(true);
    ActivationAnim(thisTextAppearPos, thisTextAppearAnim);
}

void S_InGameText::ActivationAnim(TextAppearPos appearPos, TextAppearAnim appearAnim) {
    // Repeated from Activate because this method is public and can be called directly.
    gameObject().SetActive(true);
    if (toShowText) {
        if (auto* rect = toShowText->GetComponent<Engine::RectTransform>()) {
            float y = AnchorFor(appearPos);
            // Both anchors get the same y, which pins the label to one height, while their x
            // values stay as authored. BOTTOM, for example, puts both at a quarter of the parent's
            // height.
            rect->SetAnchors({rect->anchorMin().x, y}, {rect->anchorMax().x, y});
        }
    }
    if (anim) anim->Play(StateFor(appearAnim));
}

void S_InGameText::DeactivateObj() {
    if (OnAnimComplete) {
        // Moved out and cleared before the call, so a repeated DeactivateObj can't run it again.
        // The label is still marked used during the call, so a callback that asks for a new text
        // can't be given this label just before it is hidden.
        auto done = std::move(OnAnimComplete);
        OnAnimComplete = nullptr;
        done();
    }
    _isUsed = false;
    gameObject().SetActive(false);
}

}  // namespace Corvane::Core
