#pragma once
// One reward tile of the medal event page: the reward's picture and amount on its rarity's
// background (normal, or glowing while the spin's highlight is on it), and the chance of its
// category under the selected wager.

#include "common/records/MetaRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Corvane::Menu {

class MenuMedalEventUI;

class MedalRewardData : public Engine::Component {
  public:
    Engine::Ref<Engine::Image> picture;
    Engine::Ref<Engine::Image> background;
    Engine::Ref<Engine::Text> quantityText;
    Engine::Ref<Engine::Text> chanceText;

    int IndexId = 0;
    int rowIndex = 0;  // which row of the grid it sits in

    void InitRewardData(const Core::MedalEventRewardData& reward, MenuMedalEventUI* page,
                        int index);
    void RefreshRewardData(const Core::MedalEventRewardData& reward);
    void RefreshRewardProbability(int percent);
    void ActivateGlowBg();
    void DeactivateGlowBg();
    void SetWidth(float width);

    const Core::MedalEventRewardData& reward() const { return _reward; }
    bool glowing() const { return _glowing; }

  private:
    Core::MedalEventRewardData _reward;
    Engine::Ref<MenuMedalEventUI> _page;
    Engine::Color _normal;
    Engine::Color _glow;
    bool _glowing = false;
    bool _limitedLook = false;
};

}  // namespace Corvane::Menu
