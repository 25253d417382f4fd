#pragma once
// Delivers received match messages to their handlers by name. Each handler declares the
// argument types it takes; a message whose name is unknown or whose arguments do not fit is
// dropped with a warning, so a malformed message from the other phone never reaches the rules.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/match/play/MatchMessage.h"

namespace Corvane::Gameplay {

class MatchMessageRouter {
  public:
    using Handler = std::function<void(const std::vector<MessageArg>& args, const MessageInfo&)>;

    // argTypes: the variant index of every argument, in order (see ArgType).
    void Register(const std::string& name, std::vector<size_t> argTypes, Handler handler);
    void Unregister(const std::string& name);
    bool Has(const std::string& name) const { return _handlers.count(name) != 0; }

    // True when a handler took the message.
    bool Dispatch(const MatchMessage& message, const MessageInfo& info) const;

    template <class T>
    static constexpr size_t ArgType() {
        return MessageArg(T{}).index();
    }

  private:
    struct Entry {
        std::vector<size_t> argTypes;
        Handler handler;
    };
    std::unordered_map<std::string, Entry> _handlers;
};

}  // namespace Corvane::Gameplay
