#pragma once
// One live instance of a service component for the whole run, found in the loaded scenes or
// created on first use, and kept across scene loads. A subclass that overrides Awake or
// OnDestroy must call Singleton<T>::Awake() / OnDestroy() first.
//
// The run is the engine runtime: the instance, the quitting flag and the lock sit in a
// Engine::RuntimeLocal slot, the one way this code base keeps a single instance, so two
// runtimes never share a service and a new runtime starts without one.

#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeLocal.h"

namespace Corvane::Core {

// "Corvane::SDK::AccountManager" and "AccountManager" for a type.
std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);

template <class T>
class Singleton : public Engine::Component {
  public:
    static T* Instance() {
        State& s = GetState();
        if (s.applicationIsQuitting) {
            Engine::Log::Warning("[Singleton] Instance '" + ShortTypeName(typeid(T)) +
                                 "' already destroyed on application quit. Won't create again - "
                                 "returning null.");
            return nullptr;
        }
        std::lock_guard guard(s.lock);
        if (!s.instance) {
            auto found = Engine::Runtime::Current() ? FindAll() : std::vector<T*>{};
            if (!found.empty()) {
                s.instance = found.front();
                if (found.size() > 1) {
                    Engine::Log::Error(
                        "[Singleton] Something went really wrong  - there should never be more "
                        "than 1 singleton! Reopening the scene might fix it.");
                    return s.instance;
                }
            }
            if (!s.instance) {
                std::string name = "(singleton) " + FullTypeName(typeid(T));
                Engine::GameObject* object = Engine::GameObject::Create(name);
                T* made = object->AddComponent<T>();
                s.instance = made;
                Engine::DontDestroyOnLoad(object);
                Engine::Log::Info("[Singleton] An instance of " + ShortTypeName(typeid(T)) +
                                  " is needed in the scene, so '" + name +
                                  "' was created with DontDestroyOnLoad.");
            } else {
                Engine::Log::Info("[Singleton] Using instance already created: " +
                                  s.instance->gameObject().name());
            }
        }
        return s.instance;
    }

    bool objectToBeDestroyed() const { return _objectToBeDestroyed; }

  protected:
    void Awake() override {
        State& s = GetState();
        if (!s.instance) {
            s.instance = static_cast<T*>(this);
        } else if (s.instance != this) {
            _objectToBeDestroyed = true;
            Engine::Destroy(&gameObject());
            return;
        }
        Engine::DontDestroyOnLoad(&gameObject());
    }

    void OnDestroy() override {
        State& s = GetState();
        if (s.instance == this) {
            s.instance = nullptr;
            s.applicationIsQuitting = true;
        }
    }

  private:
    struct State {
        T* instance = nullptr;
        bool applicationIsQuitting = false;
        std::mutex lock;
    };

    static State& GetState() {
        static Engine::RuntimeLocal<State> state;
        return state.Get();
    }

    static std::vector<T*> FindAll() {
        Engine::Runtime* rt = Engine::Runtime::Current();
        auto found = rt->activeScene().template FindAll<T>();
        auto kept = rt->persistentScene().template FindAll<T>();
        found.insert(found.end(), kept.begin(), kept.end());
        return found;
    }

    bool _objectToBeDestroyed = false;
};

}  // namespace Corvane::Core
