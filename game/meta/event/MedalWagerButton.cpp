/*
 * Holds one wager's amount and chances and passes clicks to the page, which does the selecting.
 * The page also decides the colours, calling back into the button after each change of medals or
 * selection.
 */
#include "game/meta/event/MedalWagerButton.h"

#include "engine/core/GameObject.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/meta/MetaUi.h"
#include "game/meta/event/MenuMedalEventUI.h"

namespace Corvane::Menu {

void MedalWagerButton::Awake() {
    // The click handler holds a checked reference, and _page is read at click time because
    // InitButton sets it separately.
    Engine::Ref<MedalWagerButton> self(this);
    MetaUi::BindClick(button.get(), [self] {
        if (self && self->_page) self->_page->OnClickWager(self.get());
    });
}

void MedalWagerButton::InitButton(int wagerAmt, MenuMedalEventUI* page,
                                  std::vector<Core::MedalEventItemProbability> probabilities) {
    _wager = wagerAmt;
    _page = page;
    // Takes over the by-value copy, so the button's chances don't depend on the config's lifetime.
    _probabilities = std::move(probabilities);
    MetaUi::SetText(amountText, Engine::Localisation::Format("<size=34>x</size>{0}",
                                                             {std::to_string(wagerAmt)}));
}

void MedalWagerButton::InsufficientToWagerThis() {
    if (amountText) amountText->SetColor(MetaUi::Red);
}

void MedalWagerButton::SufficientToWagerThis() {
    if (amountText) amountText->SetColor(MetaUi::White);
}

void MedalWagerButton::SetBtnBgSprite(Engine::Color look) {
    if (background) background->SetColor(look);
}

}  // namespace Corvane::Menu
