/*
 * Maps message names to handlers and lets a message through only if its argument types match those
 * registered, index by index.
 */
#include "game/match/play/MatchMessageRouter.h"

#include "engine/core/Log.h"

namespace Corvane::Gameplay {

void MatchMessageRouter::Register(const std::string& name, std::vector<size_t> argTypes,
                                  Handler handler) {
    // Registering a name again replaces the earlier handler, so two components must not share a
    // name.
    _handlers[name] = Entry{std::move(argTypes), std::move(handler)};
}

void MatchMessageRouter::Unregister(const std::string& name) {
    _handlers.erase(name);
}

bool MatchMessageRouter::Dispatch(const MatchMessage& message, const MessageInfo& info) const {
    auto it = _handlers.find(message.name);
    if (it == _handlers.end()) {
        Engine::Log::Warning("Match message without handler dropped: " + message.name);
        return false;
    }
    const Entry& entry = it->second;
    bool fits = entry.argTypes.size() == message.args.size();
    // The size check comes first, so the index never runs past argTypes. An int32_t (index 3) sent
    // where a bool (index 0) is declared is dropped.
    for (size_t i = 0; fits && i < message.args.size(); ++i)
        fits = message.args[i].index() == entry.argTypes[i];
    if (!fits) {
        Engine::Log::Warning("Match message with unexpected arguments dropped: " + message.name);
        return false;
    }
    // A copy: a handler may unregister itself or end the match while it runs.
    Handler handler = entry.handler;
    // Handlers may call std::get on the arguments without checking, because count and types were
    // matched above.
    handler(message.args, info);
    return true;
}

}  // namespace Corvane::Gameplay
