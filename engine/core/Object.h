#pragma once
// Base of everything the scene owns (game objects and components), and Ref<T>, the weak handle
// game code keeps instead of a raw pointer: it turns null when its object is destroyed.

#include <memory>
#include <string>

namespace Engine {

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Shared with every Ref<T> to this object; cleared when the object goes.
    struct Life {
        Object* object;
    };
    const std::shared_ptr<Life>& life() const { return _life; }

  private:
    std::shared_ptr<Life> _life;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: null converts like a pointer
    Ref(T* object) : _life(object ? object->life() : nullptr), _ptr(object) {}  // NOLINT

    T* get() const { return _life && _life->object ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Set to an object that has since been destroyed (as against never set).
    bool expired() const { return _life && !_life->object; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() {
        _life.reset();
        _ptr = nullptr;
    }

  private:
    std::shared_ptr<Object::Life> _life;
    T* _ptr = nullptr;
};

}  // namespace Engine
