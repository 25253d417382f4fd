#pragma once
// The small building blocks the menu's builders share: labels, buttons and pictures placed
// by size and offset from their parent's centre.

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Color.h"

namespace Engine {
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace Corvane::Core {
class AnimatedButton;
}

namespace Corvane::Menu::MenuWidgets {

Engine::Text* Label(Engine::GameObject* parent, const std::string& name, const std::string& text,
                    float size, Engine::Color color, Engine::Vector2 box, Engine::Vector2 at);
Core::AnimatedButton* Button(Engine::GameObject* parent, const std::string& name,
                             const std::string& text, Engine::Color color, Engine::Vector2 size,
                             Engine::Vector2 at, float fontSize = 48.0f);
Engine::Image* Picture(Engine::GameObject* parent, const std::string& name,
                       const std::string& sprite, Engine::Vector2 size, Engine::Vector2 at,
                       Engine::Color color = Engine::Color::white());
// The popup's window (the standard popup frame) with a title across its top.
Engine::GameObject* PopupWindow(Engine::GameObject* parent, const std::string& name,
                                const std::string& title, Engine::GameObject** root);
// A close button at the window's top right that closes the popup.
void CloseButton(Engine::GameObject* window, Engine::GameObject* root);

}  // namespace Corvane::Menu::MenuWidgets
