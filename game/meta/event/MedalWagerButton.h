#pragma once
// One wager of the medal event page: its medal amount (red while the player holds fewer
// medals, still selectable: the web service decides) and the chances of each reward category
// it brings.

#include <vector>

#include "common/records/MedalEventConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Menu {

class MenuMedalEventUI;

class MedalWagerButton : public Engine::Component {
  public:
    Engine::Ref<Engine::Image> background;
    Engine::Ref<Engine::Text> amountText;
    Engine::Ref<Core::AnimatedButton> button;

    void Awake() override;
    void InitButton(int wagerAmt, MenuMedalEventUI* page,
                    std::vector<Core::MedalEventItemProbability> probabilities);
    void InsufficientToWagerThis();
    void SufficientToWagerThis();
    void SetBtnBgSprite(Engine::Color look);
    int WagerAmount() const { return _wager; }
    const std::vector<Core::MedalEventItemProbability>& ThisWagerProbability() const {
        return _probabilities;
    }

  private:
    int _wager = 0;
    std::vector<Core::MedalEventItemProbability> _probabilities;
    Engine::Ref<MenuMedalEventUI> _page;
};

}  // namespace Corvane::Menu
