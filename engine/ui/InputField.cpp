/*
 * Cleans, stores and shows the text of a one-line entry and tracks its focus. Typed text and
 * Backspace go through SetText, which filters, then limits, stores and redraws through
 * SetTextWithoutNotify, and raises onValueChanged only if the stored text differs. Activation
 * makes the object the event system's selection. Submit and OnDisable both end in
 * DeactivateInputField, which raises onEndEdit only for a field that had focus.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace {

// Byte length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

template <class Fn>
void ForEachCharacter(const std::string& s, Fn&& fn) {
    size_t i = 0;
    while (i < s.size()) {
        size_t n = SequenceLength(static_cast<unsigned char>(s[i]));
        // A sequence cut off by the end of the string is passed on as one shorter character.
        if (i + n > s.size()) n = s.size() - i;
        if (!fn(s.substr(i, n))) return;
        i += n;
    }
}

}  // namespace

int InputField::CharacterCount(const std::string& utf8) {
    int count = 0;
    ForEachCharacter(utf8, [&](const std::string&) {
        ++count;
        return true;
    });
    return count;
}

// Decides on whole characters, so a multi-byte one is kept or dropped as a unit. A minus counts
// only while nothing has been kept: "a-1-2" becomes "-12" for IntegerNumber.
std::string InputField::Filter(const std::string& utf8) const {
    std::string out;
    ForEachCharacter(utf8, [&](const std::string& ch) {
        // Control characters never belong in a one-line field.
        if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x20) return true;
        bool ascii = ch.size() == 1;
        unsigned char c = static_cast<unsigned char>(ch[0]);
        switch (_contentType) {
            case InputContentType::IntegerNumber:
                if (ascii && (std::isdigit(c) || (c == '-' && out.empty()))) out += ch;
                break;
            case InputContentType::Alphanumeric:
                if (ascii && std::isalnum(c)) out += ch;
                break;
            default:
                out += ch;
                break;
        }
        return true;
    });
    return out;
}

std::string InputField::Limit(const std::string& utf8) const {
    if (_characterLimit <= 0) return utf8;
    std::string out;
    int count = 0;
    ForEachCharacter(utf8, [&](const std::string& ch) {
        if (count == _characterLimit) return false;
        out += ch;
        ++count;
        return true;
    });
    return out;
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    // Filtering comes first so that rejected characters use up none of the limit: with
    // IntegerNumber and limit 2, "a1b2" gives "12".
    _text = Limit(Filter(text));
    Refresh();
}

void InputField::SetText(const std::string& text) {
    std::string before = _text;
    SetTextWithoutNotify(text);
    // A copy, so a listener that writes the field back (cutting, upper-casing) cannot change
    // what the later listeners are told.
    if (_text != before) {
        std::string value = _text;
        _onValueChanged.Invoke(value);
    }
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit < 0 ? 0 : limit;
    // Storing the text again trims it to the new limit, and raises onValueChanged if that
    // shortened it.
    SetText(_text);
}

void InputField::ActivateInputField() {
    if (!_interactable || !isActiveAndEnabled()) return;
    _focused = true;
    EventSystem::Current().SetSelectedGameObject(&gameObject());
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the calls below, so a nested call returns at the guard and onEndEdit is not
    // raised twice.
    _focused = false;
    EventSystem& es = EventSystem::Current();
    // A selection that has already moved to another object is left alone.
    if (es.currentSelectedGameObject() == &gameObject()) es.SetSelectedGameObject(nullptr);
    std::string value = _text;
    _onEndEdit.Invoke(value);
}

void InputField::AppendText(const std::string& utf8) {
    if (!_focused) return;
    SetText(_text + utf8);
}

void InputField::Backspace() {
    if (!_focused || _text.empty()) return;
    // For text ending in "é" (0xC3 0xA9), i moves from 0xA9 back to 0xC3 and both bytes go.
    size_t i = _text.size() - 1;
    // Step back over continuation bytes to the start of the last character.
    while (i > 0 && (static_cast<unsigned char>(_text[i]) & 0xC0) == 0x80)
        --i;
    SetText(_text.substr(0, i));
}

void InputField::Submit() {
    DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    ActivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::Refresh() {
    if (Text* t = _textComponent.get()) {
        if (_contentType == InputContentType::Password)
            t->SetText(std::string(static_cast<size_t>(CharacterCount(_text)), '*'));
        else
            t->SetText(_text);
    }
    if (Graphic* p = _placeholder.get()) p->SetEnabled(_text.empty());
}

}  // namespace Engine
