#pragma once
// A one-line text entry. A click focuses it (it becomes the event system's selected object);
// typed text is appended within characterLimit (in characters, not bytes) and filtered by the
// content type; Backspace removes the last character; Enter or losing focus ends the edit and
// raises onEndEdit. The shown label (textComponent) gets the text, masked for passwords, and
// the placeholder shows while the text is empty.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Engine {

enum class InputContentType {
    Standard = 0,
    Alphanumeric = 1,
    IntegerNumber = 2,
    Name = 3,
    Password = 4
};

class InputField : public Component, public IPointerClickHandler {
  public:
    const std::string& text() const { return _text; }
    // Applies the limit and the filter; raises onValueChanged when the text changes.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);

    int characterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);
    InputContentType contentType() const { return _contentType; }
    void SetContentType(InputContentType t) { _contentType = t; }
    bool interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }

    Text* textComponent() const { return _textComponent.get(); }
    void SetTextComponent(Text* t) {
        _textComponent = t;
        Refresh();
    }
    Graphic* placeholder() const { return _placeholder.get(); }
    void SetPlaceholder(Graphic* g) {
        _placeholder = g;
        Refresh();
    }

    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    // Editing, normally called by the event system for the selected field.
    void AppendText(const std::string& utf8);
    void Backspace();
    void Submit();

    Event<const std::string&>& onValueChanged() { return _onValueChanged; }
    Event<const std::string&>& onEndEdit() { return _onEndEdit; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnDisable() override;
    void Start() override { Refresh(); }

    // Code points of a UTF-8 string (a malformed byte counts as one).
    static int CharacterCount(const std::string& utf8);

  private:
    std::string Filter(const std::string& utf8) const;
    std::string Limit(const std::string& utf8) const;
    void Refresh();

    std::string _text;
    int _characterLimit = 0;  // 0: no limit
    InputContentType _contentType = InputContentType::Standard;
    bool _interactable = true;
    bool _focused = false;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    Event<const std::string&> _onValueChanged;
    Event<const std::string&> _onEndEdit;
};

}  // namespace Engine
