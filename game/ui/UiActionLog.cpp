#include "game/ui/UiActionLog.h"

#include "engine/core/Log.h"

namespace Corvane::Core {

namespace {
UiActionLog::Writer& CurrentWriter() {
    static UiActionLog::Writer writer;
    return writer;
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
