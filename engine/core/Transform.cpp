/*
 * Converts points, rotations and scales between local and world space by walking the parent chain.
 * World values are computed on every call and not cached, so moving a parent needs no update of
 * its children. The _plain flag selects a shortcut that only adds positions, so it must be
 * refreshed whenever rotation or scale changes.
 */
#include "engine/core/Transform.h"

#include <cstring>

#include "engine/core/GameObject.h"

namespace Engine {

namespace {
Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// A zero scale cannot be undone; that axis collapses to 0 instead of becoming infinite.
float SafeInv(float v) {
    return v != 0.0f ? 1.0f / v : 0.0f;
}
}  // namespace

Transform* Transform::parent() const {
    return _parent;
}

Transform* Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent())
        t = p;
    return t;
}

// Each level scales, rotates, then moves. With scale 2, rotation 180 and position (3, 0), the
// point (1, 0) becomes (2, 0), (-2, 0), then (1, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 placed = local;
    for (const Transform* t = this; t; t = t->_parent) {
        placed = t->_plain ? t->_localPosition + placed
                           : t->_localPosition +
                                 RotateZ(Scale(placed, t->_localScale), t->_localRotationZ);
    }
    return placed;
}

// Undoes one level in the reverse order: move, rotate, scale.
Vector3 Transform::FromParentSpace(Vector3 inParent) const {
    if (_plain) return inParent - _localPosition;
    Vector3 unrotated = RotateZ(inParent - _localPosition, -_localRotationZ);
    return {unrotated.x * SafeInv(_localScale.x), unrotated.y * SafeInv(_localScale.y),
            unrotated.z * SafeInv(_localScale.z)};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Root first; the chain is walked once into a small stack where the hierarchy allows.
    constexpr int MaxDepth = 32;
    const Transform* chain[MaxDepth];
    int depth = 0;
    for (const Transform* t = this; t; t = t->_parent) {
        if (depth == MaxDepth) {
            // Chains deeper than 32 peel off this level and recurse: at 40 levels, eight calls
            // recurse before the rest fits the array.
            return FromParentSpace(_parent->InverseTransformPoint(world));
        }
        chain[depth++] = t;
    }
    Vector3 local = world;
    while (depth > 0)
        local = chain[--depth]->FromParentSpace(local);
    return local;
}

// Applies rotation only, so length is unaffected by scale.
Vector3 Transform::TransformDirection(Vector3 local) const {
    return RotateZ(local, rotationZ());
}

Vector3 Transform::position() const {
    // The local position is in the parent's space, so this object's own rotation and scale play no
    // part.
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

float Transform::rotationZ() const {
    const Transform* p = parent();
    return p ? p->rotationZ() + _localRotationZ : _localRotationZ;
}

void Transform::SetRotationZ(float degrees) {
    const Transform* p = parent();
    // Under a parent at 30 degrees, asking for 50 stores 20. Angles are not wrapped to one turn.
    _localRotationZ = p ? degrees - p->rotationZ() : degrees;
    UpdatePlain();
}

// Multiplies scales axis by axis and ignores rotations between levels.
Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Scale(p->lossyScale(), _localScale) : _localScale;
}

int Transform::childCount() const {
    return static_cast<int>(_gameObject->children().size());
}

Transform* Transform::GetChild(int index) const {
    const auto& children = _gameObject->children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return &children[static_cast<size_t>(index)]->transform();
}

// Searches direct children only; the first match wins.
Transform* Transform::Find(const char* name) const {
    for (const auto& child : _gameObject->children())
        if (child->name() == name) return &child->transform();
    return nullptr;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

}  // namespace Engine
