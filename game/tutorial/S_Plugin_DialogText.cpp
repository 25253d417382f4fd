/*
 * Types a message into the text component step by step, by character, word or phrase. Play stops a
 * running coroutine, empties the label and starts IeType, which moves characterNum forward through
 * Show until the whole message is out. A click or IsReady can finish it early through ShowAll.
 * characterNum is a byte offset into message.
 */
#include "game/tutorial/S_Plugin_DialogText.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/localisation/Localisation.h"

namespace Corvane::Core {

void S_Plugin_DialogText::Awake() {
    _text = GetComponent<Engine::Text>();
    if (isLocalization && !i2Keyword.empty()) message = Engine::Localisation::Get(i2Keyword);
}

void S_Plugin_DialogText::OnEnable() {
    // Must come before Play, which empties the label that this text is taken from.
    if (message.empty() && _text) message = _text->text();
    Play();
}

void S_Plugin_DialogText::Play() {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    if (_typing.IsRunning()) StopCoroutine(_typing);
    Show(0);
    characterNum = 0;
    deltaTime = 0.0f;
    if (type != DialogDisplayType::CHARACTER && type != DialogDisplayType::WORD &&
        type != DialogDisplayType::SENTENCE) {
        Engine::Log::Error("Unable to find type");
        return;
    }
    _typing = StartCoroutine(IeType());
}

void S_Plugin_DialogText::Show(size_t count) {
    characterNum = static_cast<int>(std::min(count, message.size()));
    if (_text) _text->SetText(message.substr(0, static_cast<size_t>(characterNum)));
}

void S_Plugin_DialogText::ShowAll() {
    if (_typing.IsRunning()) StopCoroutine(_typing);
    Show(message.size());
    DisableSkipForASecond = false;
}

// For "a<b>c" the stops are 4 and 5, so the tag appears whole; an unclosed tag shows all the rest.
size_t S_Plugin_DialogText::NextCharacterStop(const std::string& m, size_t from) {
    if (from >= m.size()) return m.size();
    if (m[from] == '<') {
        size_t close = m.find('>', from);
        return close == std::string::npos ? m.size() : close + 1;
    }
    size_t next = from + 1;
    // A tag that follows shows in the same step as the character before it.
    while (next < m.size() && m[next] == '<') {
        size_t close = m.find('>', next);
        next = close == std::string::npos ? m.size() : close + 1;
    }
    return next;
}

size_t S_Plugin_DialogText::NextWordStop(const std::string& m, size_t from) {
    // Starting one past from skips the space the last step stopped at: "Hi you all" stops at 2, 6
    // and 10.
    size_t space = m.find(' ', from + 1);
    return space == std::string::npos ? m.size() : space;
}

size_t S_Plugin_DialogText::NextSentenceStop(const std::string& m, size_t from) {
    size_t comma = m.find(',', from + 1);
    size_t stop = m.find('.', from + 1);
    // The nearer of comma and full stop ends the step: "Yes, go. Now" stops at 4, 8 and 12.
    if (comma != std::string::npos && (stop == std::string::npos || comma < stop)) stop = comma;
    return stop == std::string::npos ? m.size() : stop + 1;
}

Engine::Coroutine S_Plugin_DialogText::IeType() {
    while (static_cast<size_t>(characterNum) < message.size()) {
        size_t from = static_cast<size_t>(characterNum);
        switch (type) {
            case DialogDisplayType::CHARACTER:
                Show(NextCharacterStop(message, from));
                break;
            case DialogDisplayType::WORD:
                Show(NextWordStop(message, from));
                break;
            case DialogDisplayType::SENTENCE:
                Show(NextSentenceStop(message, from));
                break;
        }
        float frame = Engine::Time::unscaledDeltaTime();
        // The floor of 0.01 prevents division by zero. A 0.02 s frame at speed 0.5 waits 0.04 s.
        co_await Engine::WaitForSecondsRealtime{frame / std::max(displaySpeed, 0.01f)};
        deltaTime += frame;
    }
    DisableSkipForASecond = false;
}

void S_Plugin_DialogText::OnPointerClick(Engine::PointerEventData&) {
    if (_typing.IsRunning()) {
        if (canSkip) ShowAll();
    } else {
        Play();
    }
}

// While text is still typing, a call past the skip lock completes it and returns false, and the
// next returns true, so one press cannot both finish the text and move on.
bool S_Plugin_DialogText::IsReady() {
    if (DisableSkipForASecond && deltaTime < unableSkipSecond) return false;
    DisableSkipForASecond = false;
    if (_typing.IsRunning()) {
        ShowAll();
        return false;
    }
    return true;
}

}  // namespace Corvane::Core
