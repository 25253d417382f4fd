/*
 * Builds and edits the tree of game objects, where an object is owned by one list: its parent's
 * _children, or its scene's _roots when it has no parent. Moving an object takes it out of one
 * list with Detach, pushes it into another and then brings its parent and scene pointers up to
 * date. Active state flows downwards: _activeInHierarchy caches the object's own flag combined
 * with its parent's, and a change reaches the components through the Runtime before it reaches the
 * children. Creating an object or attaching a component without a current Runtime aborts the
 * program.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {
Runtime& Rt() {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Log::Error("No engine runtime: create an Engine::Runtime before any game object");
        std::abort();
    }
    return *rt;
}

}  // namespace

GameObject::GameObject(std::string name) : _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() {
    // Children first, then our components, so nothing outlives what it points to.
    _children.clear();
    _components.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Runtime& rt = Rt();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* raw = owned.get();
    if (parent) {
        raw->_parent = parent;
        raw->_transform._parent = &parent->_transform;
        raw->_scene = parent->_scene;
        parent->_children.push_back(std::move(owned));
    } else {
        raw->_scene = &rt.activeScene();
        rt.activeScene()._roots.push_back(std::move(owned));
    }
    // Set directly rather than through UpdateActiveInHierarchy, because a new object has no
    // components or children to notify yet.
    raw->_activeInHierarchy = raw->_activeSelf && (!parent || parent->_activeInHierarchy);
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    _components.push_back(std::move(component));
    Runtime& rt = Rt();
    rt.OnComponentAttached(c);
    // On an inactive object, activation waits until UpdateActiveInHierarchy passes over the
    // components.
    if (_activeInHierarchy) rt.ActivateComponent(c);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    bool now = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    // An unchanged result ends the walk, since nothing below can change either. SetActive(true)
    // under an inactive parent stops here with only _activeSelf changed.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    Runtime& rt = Rt();
    // By index: callbacks may add components or children.
    for (size_t i = 0; i < _components.size(); ++i) {
        if (_activeInHierarchy != now) return;  // a callback flipped us back
        if (now)
            rt.ActivateComponent(_components[i].get());
        else
            rt.DeactivateComponent(_components[i].get());
    }
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->UpdateActiveInHierarchy();
}

// Leaves the parent and scene pointers as they were. The caller must put the returned object into
// another list, or the object is destroyed together with the pointer.
std::unique_ptr<GameObject> GameObject::Detach() {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    auto it =
        std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children)
        child->SetSceneRecursive(scene);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = *_gameObject;
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == self._parent) return;
    // Otherwise an object could end up owned by its own descendant, a cycle that no scene list
    // reaches.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Cannot make a game object a child of its own descendant");
        return;
    }
    // World values have to be read before the move, since the new parent changes what these calls
    // return.
    Vector3 worldPos = position();
    float worldRot = rotationZ();
    Vector3 worldScale = lossyScale();

    std::unique_ptr<GameObject> owned = self.Detach();
    if (!owned) return;
    Scene* scene = self._scene;
    self._parent = target;
    _parent = newParent;
    if (target) {
        target->_children.push_back(std::move(owned));
        self.SetSceneRecursive(target->_scene);
    } else {
        scene->_roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotationZ(worldRot);
        // The local scale is the world scale divided by the parent's: world 6 under a parent of 2
        // gives 3. An axis where the parent's scale is 0 gets 0 instead of a division by zero.
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        _localScale = {ps.x != 0 ? worldScale.x / ps.x : 0.0f,
                       ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                       ps.z != 0 ? worldScale.z / ps.z : 0.0f};
        UpdatePlain();
    }
    // Comes last so that callbacks set off by a change of active state see the final parent and
    // transform.
    self.UpdateActiveInHierarchy();
}

int Transform::GetSiblingIndex() const {
    GameObject& self = *_gameObject;
    const auto& list = self._parent ? self._parent->_children : self._scene->_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &self) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& self = *_gameObject;
    auto& list = self._parent ? self._parent->_children : self._scene->_roots;
    int current = GetSiblingIndex();
    if (current < 0) return;
    std::unique_ptr<GameObject> owned = std::move(list[static_cast<size_t>(current)]);
    list.erase(list.begin() + current);
    // Clamped after the removal, so the index counts the remaining siblings: with four in the list
    // three are left, and index 10 becomes 3, the last place.
    int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, std::move(owned));
}

void Destroy(GameObject* object) {
    if (object && Runtime::Current()) Runtime::Current()->RequestDestroy(object);
}

void Destroy(Component* component) {
    if (component && Runtime::Current()) Runtime::Current()->RequestDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    Runtime* rt = Runtime::Current();
    if (!object || !rt) return;
    // Only a root can change scenes by itself, so the whole tree around the given object moves.
    GameObject* root = object;
    while (root->parent())
        root = root->parent();
    Scene* persistent = &rt->persistentScene();
    if (root->scene() == persistent) return;
    std::unique_ptr<GameObject> owned = root->Detach();
    if (!owned) return;
    persistent->_roots.push_back(std::move(owned));
    root->SetSceneRecursive(persistent);
}

}  // namespace Engine
