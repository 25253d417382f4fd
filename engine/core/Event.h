#pragma once
// A multicast callback list. Listeners added or removed while it is being raised take effect
// from the next raise; a removed listener is never called after its removal.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        int token = _nextToken++;
        _listeners.push_back({token, std::make_shared<Listener>(std::move(listener))});
        return token;
    }
    void Remove(int token) {
        std::erase_if(_listeners, [token](const Entry& e) { return e.token == token; });
    }
    void Clear() { _listeners.clear(); }
    bool empty() const { return _listeners.empty(); }
    size_t size() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        auto snapshot = _listeners;
        for (const auto& e : snapshot) {
            bool stillThere = false;
            for (const auto& live : _listeners)
                if (live.token == e.token) stillThere = true;
            if (stillThere) (*e.fn)(args...);
        }
    }

  private:
    struct Entry {
        int token;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> _listeners;
    int _nextToken = 1;
};

}  // namespace Engine
