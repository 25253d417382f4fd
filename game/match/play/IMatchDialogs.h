#pragma once
// The screen-wide pieces the end of the match uses: the loading panel and the message box with
// one confirm button. The scene's UI provides them; without one, the texts go to the log.

#include <functional>
#include <string>

namespace Corvane::Gameplay {

class IMatchDialogs {
  public:
    virtual ~IMatchDialogs() = default;
    virtual void ShowLoading(bool shown) = 0;
    virtual void ShowMessage(const std::string& title, const std::string& text,
                             std::function<void()> onConfirm) = 0;
};

}  // namespace Corvane::Gameplay
