#pragma once
// Placement of a game object: local position, rotation about z (degrees) and scale relative to
// its parent, and the ordered children. World values are derived through the parent chain.

#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_gameObject; }

    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) { _localPosition = p; }
    float localRotationZ() const { return _localRotationZ; }
    void SetLocalRotationZ(float degrees) {
        _localRotationZ = degrees;
        UpdatePlain();
    }
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) {
        _localScale = s;
        UpdatePlain();
    }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    float rotationZ() const;
    void SetRotationZ(float degrees);
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;
    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    Vector3 up() const { return TransformDirection(Vector3::up()); }
    Vector3 right() const { return TransformDirection(Vector3::right()); }

    Transform* parent() const;
    Transform* root();
    // Keeps the world placement by default, like the engine this mirrors.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(const char* name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform& other) const;

  private:
    friend class GameObject;

    // Unrotated and unscaled: placing a point is adding the position, exactly as the full
    // formula would compute it, without its multiplications and divisions.
    void UpdatePlain() {
        _plain = _localRotationZ == 0.0f && _localScale.x == 1.0f && _localScale.y == 1.0f &&
                 _localScale.z == 1.0f;
    }
    Vector3 FromParentSpace(Vector3 inParent) const;

    GameObject* _gameObject;
    Transform* _parent = nullptr;  // the parent object's transform, kept by GameObject
    Vector3 _localPosition{};
    float _localRotationZ = 0.0f;
    Vector3 _localScale{1.0f, 1.0f, 1.0f};
    bool _plain = true;
};

}  // namespace Engine
