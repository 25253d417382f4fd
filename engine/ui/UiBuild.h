#pragma once
// The few steps every UI builder repeats: giving an object its rect transform, filling or
// centring it in its parent, and putting a tinted picture on it. Builders bring these in with
// using-declarations and keep their own layout vocabulary on top.

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Color.h"

namespace Engine {

class GameObject;
class Image;
class RectTransform;

namespace UiBuild {

// The object's rect transform, added when it has none.
RectTransform* Rect(GameObject* o);
// A new child filling its parent.
GameObject* Stretched(const std::string& name, GameObject* parent);
// A new child of the given size, offset by `at` from the parent's centre.
GameObject* Centred(const std::string& name, GameObject* parent, Vector2 size, Vector2 at = {});
// An image on the object; an empty sprite draws a plain rectangle of the colour.
Image* Picture(GameObject* o, Color color, const std::string& sprite = "");

}  // namespace UiBuild
}  // namespace Engine
