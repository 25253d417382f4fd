/*
 * Keeps a label's text in step with its term by subscribing to language changes while enabled.
 */
#include "engine/platform/localisation/Localize.h"

#include "engine/platform/localisation/Localisation.h"
#include "engine/ui/Text.h"

namespace Engine {

void Localize::SetTerm(std::string term) {
    _term = std::move(term);
    Refresh();
}

void Localize::Refresh() {
    if (_term.empty()) return;
    if (auto* text = GetComponent<Text>()) text->SetText(Localisation::Get(_term));
}

void Localize::OnEnable() {
    if (!_token) _token = Localisation::LanguageChanged().Add([this] { Refresh(); });
    // The language may have changed while this was disabled and unsubscribed, so the text is
    // brought up to date here.
    Refresh();
}

Localize::~Localize() {
    if (_token) Localisation::LanguageChanged().Remove(_token);
}

void Localize::OnDisable() {
    if (_token) Localisation::LanguageChanged().Remove(_token);
    _token = 0;
}

}  // namespace Engine
