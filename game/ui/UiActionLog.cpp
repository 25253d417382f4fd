/*
 * Passes each action to the writer held in a RuntimeLocal slot; an empty std::function tests
 * false, which is what sends the action to the ordinary log instead.
 */
#include "game/ui/UiActionLog.h"

#include "engine/core/Log.h"
#include "engine/core/RuntimeLocal.h"

namespace Corvane::Core {

namespace {
Engine::RuntimeLocal<UiActionLog::Writer> g_writer;
UiActionLog::Writer& CurrentWriter() {
    return g_writer.Get();
}
}  // namespace

void UiActionLog::LogAction(const std::string& actionName) {
    if (const auto& writer = CurrentWriter()) {
        writer(actionName);
        return;
    }
    Engine::Log::Info("Action: " + actionName);
}

void UiActionLog::SetWriter(Writer writer) {
    CurrentWriter() = std::move(writer);
}

}  // namespace Corvane::Core
