#pragma once
// The base of every scene's coordinator. It opens popups by their resource path under its
// canvas, keeps the open ones in a stack (newest on top) and closes the top one on request.
// Opening is asynchronous: the template loads, the popup is made and pushed, and onOpened
// runs openDelay seconds later (the next frame for 0). A path that names no template is
// logged and opens nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "game/ui/Popup.h"

namespace Corvane::Core {

class BaseScene : public Engine::Component {
  public:
    Engine::Ref<Engine::Canvas> canvas;  // popups are made under it (this object when unset)

    template <class T = Popup>
    Engine::CoroutineHandle OpenPopup(const std::string& popupName,
                                      std::function<void(T*)> onOpened = {},
                                      std::function<void(T*)> onClosed = {},
                                      float openDelay = 0.0f) {
        auto wrap = [](std::function<void(T*)> callback) -> PopupCallback {
            if (!callback) return {};
            return [callback](Engine::GameObject& popup) {
                callback(popup.GetComponentInChildren<T>(true));
            };
        };
        return StartCoroutine(IeOpenPopup(popupName, wrap(std::move(onOpened)),
                                          wrap(std::move(onClosed)), openDelay));
    }

    void CloseCurrentPopup();
    void CloseCurrentPopupWithoutAnim();
    // Drops the top entry, whichever popup is closing (a closing popup calls it).
    void ClosePopup();
    void OnSettingsButtonPressed();

    const std::vector<Engine::Ref<Popup>>& currentPopups() const { return _currentPopups; }
    Popup* TopPopup() const;

  private:
    using PopupCallback = std::function<void(Engine::GameObject&)>;

    Engine::Coroutine IeOpenPopup(std::string popupName, PopupCallback onOpened,
                                  PopupCallback onClosed, float openDelay);

    std::vector<Engine::Ref<Popup>> _currentPopups;
};

}  // namespace Corvane::Core
