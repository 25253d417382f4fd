/*
 * Provides the small building blocks for the meta-game's pages: functions that create boxes,
 * labels and buttons, setters that accept unset references, a batching wrapper and a scene lookup.
 * The creating functions place a new object under the given parent and return it, or the component
 * made on it, so that callers can adjust it further.
 */
#include "game/meta/MetaUi.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/BaseScene.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Menu::MetaUi {

using Engine::GameObject;

GameObject* Box(const std::string& name, GameObject* parent, Engine::Vector2 size,
                Engine::Vector2 at, Engine::Color color, const std::string& sprite) {
    GameObject* o = Engine::UiBuild::Centred(name, parent, size, at);
    Engine::UiBuild::Picture(o, color, sprite);
    return o;
}

// Has no picture, so it only positions and holds its children.
GameObject* Group(const std::string& name, GameObject* parent, Engine::Vector2 size,
                  Engine::Vector2 at) {
    return Engine::UiBuild::Centred(name, parent, size, at);
}

Engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text,
                    float fontSize, Engine::Color color, Engine::Vector2 size, Engine::Vector2 at) {
    GameObject* o = Engine::UiBuild::Centred(name, parent, size, at);
    Engine::Text* label = o->AddComponent<Engine::Text>();
    label->SetFontSize(fontSize);
    label->SetText(text);
    label->SetColor(color);
    return label;
}

// Starts from the shared button template and then overrides its size, position, colour and text.
// Colour and text are applied only if the template has an image and a text component to take them.
Core::AnimatedButton* Button(GameObject* parent, const std::string& name, const std::string& text,
                             Engine::Color color, Engine::Vector2 size, Engine::Vector2 at) {
    Core::AnimatedButton* button = Core::UiPrefabs::BuildButton(parent, name, "");
    Engine::RectTransform* rect = Engine::UiBuild::Rect(&button->gameObject());
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    if (auto* image = button->gameObject().GetComponent<Engine::Image>()) image->SetColor(color);
    if (auto* label = button->gameObject().GetComponentInChildren<Engine::Text>(true))
        label->SetText(text);
    return button;
}

// Adds a handler next to those already there, so binding twice runs the action twice. A null
// button is ignored.
void BindClick(Core::AnimatedButton* button, std::function<void()> action) {
    if (button) button->onClick().Add(std::move(action));
}

// Like the two setters below, does nothing for an unset reference, so pages can leave out optional
// widgets.
void SetActive(const Engine::Ref<GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

void SetInteractable(const Engine::Ref<Core::AnimatedButton>& button, bool on) {
    if (button) button->interactable = on;
}

// Runs make between the runtime's BeginBatch and EndBatch. Without a current runtime make still
// runs, only unbatched. The pointer is read once, so both calls go to the same runtime.
void InBatch(const std::function<void()>& make) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (runtime) runtime->BeginBatch();
    make();
    if (runtime) runtime->EndBatch();
}

// Searches from the object itself upwards, so the nearest enclosing scene wins. Only when no
// ancestor has one does it take a BaseScene found elsewhere, and callers should be ready for null
// if there is none.
Core::BaseScene* FindScene(GameObject& from) {
    for (GameObject* o = &from; o; o = o->parent())
        if (auto* scene = o->GetComponent<Core::BaseScene>()) return scene;
    return Engine::FindObjectOfType<Core::BaseScene>();
}

}  // namespace Corvane::Menu::MetaUi
