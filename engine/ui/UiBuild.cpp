/*
 * Shared steps for building UI objects in code; both object makers go through Rect to reach the
 * RectTransform they lay out.
 */
#include "engine/ui/UiBuild.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UiBuild {

// Looks before adding, so repeated calls return the same component.
RectTransform* Rect(GameObject* o) {
    auto* r = o->GetComponent<RectTransform>();
    return r ? r : o->AddComponent<RectTransform>();
}

GameObject* Stretched(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent);
    Rect(o)->Stretch();
    return o;
}

GameObject* Centred(const std::string& name, GameObject* parent, Vector2 size, Vector2 at) {
    GameObject* o = GameObject::Create(name, parent);
    RectTransform* r = Rect(o);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(at);
    return o;
}

// Adds an Image without looking for an existing one, so call it once per object.
Image* Picture(GameObject* o, Color color, const std::string& sprite) {
    auto* image = o->AddComponent<Image>();
    image->SetColor(color);
    if (!sprite.empty()) image->SetSprite(sprite);
    return image;
}

}  // namespace Engine::UiBuild
