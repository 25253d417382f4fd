#pragma once
// Types a panel's message out on its label, a character, a word or a sentence at a time
// (markup tags always appear whole). A tap while typing shows the whole message; a tap after
// it types it again. A panel asks IsReady before it closes, so a hasty tap in the first
// seconds shows the message instead of closing it unread.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Text.h"
#include "game/tutorial/TutorialTypes.h"

namespace Corvane::Core {

class S_Plugin_DialogText : public Engine::Component, public Engine::IPointerClickHandler {
  public:
    bool canSkip = true;
    DialogDisplayType type = DialogDisplayType::CHARACTER;
    float displaySpeed = 0.5f;
    std::string message;
    bool isLocalization = false;
    std::string i2Keyword;
    int characterNum = 0;
    float deltaTime = 0.0f;
    float unableSkipSecond = 2.0f;
    bool DisableSkipForASecond = false;

    void Awake() override;
    void OnEnable() override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    void Play();
    bool IsReady();
    void DisableSkipASecond() { DisableSkipForASecond = true; }
    bool IsTyping() const { return _typing.IsRunning(); }
    void ShowAll();

    // The shown part after one more step of each kind, from `from` characters shown.
    static size_t NextCharacterStop(const std::string& message, size_t from);
    static size_t NextWordStop(const std::string& message, size_t from);
    static size_t NextSentenceStop(const std::string& message, size_t from);

  private:
    Engine::Coroutine IeType();
    void Show(size_t count);

    Engine::Ref<Engine::Text> _text;
    Engine::CoroutineHandle _typing;
};

}  // namespace Corvane::Core
