#pragma once
// One entry of the news popup: title, content, the date written with dots, the picture
// fetched by address (hidden without one), and the "new" label for an item not seen before.

#include "common/records/MetaRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Menu {

class S_NewsContent : public Engine::Component {
  public:
    Engine::Ref<Engine::Text> titleText, contentText, dateText;
    Engine::Ref<Engine::Image> newsImage;
    Engine::Ref<Engine::GameObject> newLabel;
    Engine::Ref<Core::AnimatedButton> button;

    void InitializeNewsContent(const Core::NewsDataDetails& details, bool isSeenNews);
    // "2026/12/24" reads "2026.12.24".
    static std::string DateText(const std::string& dateCreated);
};

}  // namespace Corvane::Menu
