#pragma once
// The building vocabulary the meta-game's pages and popups share: boxes, labels and buttons
// placed from their parent's centre, a click bound to a component that may be gone by then,
// and the scene coordinator that opens their popups. Pages work without the menu, so they
// look for the coordinator instead of being handed one.

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"

namespace Engine {
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace Corvane::Core {
class AnimatedButton;
class BaseScene;
}  // namespace Corvane::Core

namespace Corvane::Menu::MetaUi {

inline const Engine::Color Night = Engine::Color::FromRgb(0x1B1530);
inline const Engine::Color Panel = Engine::Color::FromRgb(0x2B2140);
inline const Engine::Color PanelDark = Engine::Color::FromRgb(0x201833);
inline const Engine::Color Gold = Engine::Color::FromRgb(0xF2C14E);
inline const Engine::Color Haze = Engine::Color::FromRgb(0xB9AED6);
inline const Engine::Color Green = Engine::Color::FromRgb(0x3FA34D);
inline const Engine::Color Red = Engine::Color::FromRgb(0xE0524F);
inline const Engine::Color White = Engine::Color::white();

// A child of the size, offset from the parent's centre, with a picture (plain colour when no
// sprite is named).
Engine::GameObject* Box(const std::string& name, Engine::GameObject* parent, Engine::Vector2 size,
                        Engine::Vector2 at, Engine::Color color, const std::string& sprite = "");
// A child without a picture.
Engine::GameObject* Group(const std::string& name, Engine::GameObject* parent, Engine::Vector2 size,
                          Engine::Vector2 at = {});
Engine::Text* Label(Engine::GameObject* parent, const std::string& name, const std::string& text,
                    float fontSize, Engine::Color color, Engine::Vector2 size, Engine::Vector2 at);
Core::AnimatedButton* Button(Engine::GameObject* parent, const std::string& name,
                             const std::string& text, Engine::Color color, Engine::Vector2 size,
                             Engine::Vector2 at);
// The button calls the member while its component still lives.
template <class T>
void OnClick(Core::AnimatedButton* button, T* target, void (T::*member)());
void BindClick(Core::AnimatedButton* button, std::function<void()> action);

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool on);
void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value);
void SetInteractable(const Engine::Ref<Core::AnimatedButton>& button, bool on);

// The coordinator above the object, else the first one in the loaded scenes; null when none.
Core::BaseScene* FindScene(Engine::GameObject& from);

// Runs a view maker in one construction batch, so the view wakes with its parts in place.
void InBatch(const std::function<void()>& make);
template <class T>
T* MadeInBatch(const std::function<T*(Engine::GameObject*)>& make, Engine::GameObject* parent) {
    T* made = nullptr;
    if (make && parent) InBatch([&] { made = make(parent); });
    return made;
}

template <class T>
void OnClick(Core::AnimatedButton* button, T* target, void (T::*member)()) {
    Engine::Ref<T> ref(target);
    BindClick(button, [ref, member] {
        if (ref) (ref.get()->*member)();
    });
}

}  // namespace Corvane::Menu::MetaUi
