#pragma once
// The weapon and character edit panel as the menu sees it: the menu places it by its template
// and wants to hear when it closes, since a save changes the equipped character it shows.

#include <functional>

namespace Corvane::Core {

class IEditPanel {
  public:
    virtual ~IEditPanel() = default;
    virtual void SetOnClosed(std::function<void()> closed) = 0;
};

}  // namespace Corvane::Core
