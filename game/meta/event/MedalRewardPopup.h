#pragma once
// The popup of a drawn medal reward: its picture and "x amount name".

#include <string>

#include "common/records/MetaRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Corvane::Menu {

class MedalRewardPopup : public Engine::Component {
  public:
    Engine::Ref<Engine::Text> rewardText;
    Engine::Ref<Engine::Image> rewardImage;

    void InitRewardPopup(const Core::MedalEventRewardData& reward, const std::string& picture);
};

}  // namespace Corvane::Menu
