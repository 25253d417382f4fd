/*
 * Keeps a short numbered history of actions and turns it into JSON in two forms, a brief one for
 * the log and a full one. LogAction adds an entry, trims the history and then tells the listener;
 * the other methods only read it. The metadata methods copy install and player texts into
 * CrashReportMetadata.
 */
#include "game/telemetry/CorvaneLogManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/telemetry/CrashReportMetadata.h"

namespace Corvane::Logging {

namespace {
std::string TimeOfDay() {
    int64_t ticks = 0;
    if (auto* rt = Engine::Runtime::Current())
        ticks = rt->clock().WallClockTicks();
    else
        ticks = Engine::SystemWallClockTicks();
    // Whole seconds since midnight, split without leading zeros: 32730 gives 9, then 545 % 60 = 5,
    // then 30, so "9:5:30".
    int64_t seconds = (ticks / Engine::TicksPerSecond) % 86400;
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" +
           std::to_string(seconds % 60);
}
}  // namespace

void CorvaneLogManager::LogAction(const std::string& actionName) {
    ActionLog entry;
    entry.No = _next++;
    entry.Name = actionName;
    if (auto* rt = Engine::Runtime::Current()) {
        const std::string& scene = rt->activeScene().name();
        // A name of six characters or fewer leaves the scene empty, and the check also keeps the
        // subtraction from wrapping below zero.
        entry.Scene = scene.size() > 6 ? scene.substr(0, scene.size() - 6) : "";
    }
    entry.Time = TimeOfDay();
    _actionLogs.push_back(std::move(entry));
    // The limit counts as at least 1, so the entry just added survives a zero or negative setting.
    // Numbers are not reused when old entries fall out.
    while (static_cast<int>(_actionLogs.size()) > std::max(1, maxActionLogCount))
        _actionLogs.pop_front();
    Engine::Log::Info("Action: " + actionName);
    // Called last, so a listener that reads the log sees it already trimmed.
    if (onChanged) onChanged();
}

void CorvaneLogManager::PrintError(const std::string& errorName, bool printActions) {
    if (printActions)
        Engine::Log::Info("Last " + std::to_string(_actionLogs.size()) +
                          " actions: " + GetNameOnlyJSONLog());
    Engine::Log::Error(errorName);
}

void CorvaneLogManager::BasicCrashReportMetadataSetup() {
    // The values are copied now, so the platform layer has to set them before this call; a later
    // change needs another call.
    CrashReportMetadata::Set("install_mode", installMode);
    CrashReportMetadata::Set("install_store", installStore);
}

void CorvaneLogManager::FurtherCrashReportMetadataSetup(const std::string& /*token*/,
                                                        const std::string& nickname) {
    CrashReportMetadata::Set("user_nickname", nickname);
}

std::string CorvaneLogManager::GetNameOnlyJSONLog() const {
    nlohmann::json out = nlohmann::json::array();
    for (const ActionLog& a : _actionLogs)
        out.push_back(std::to_string(a.No) + "-" + a.Name);
    // With no entries this is "[]", while GetJSONLog gives an empty text.
    return out.dump();
}

std::string CorvaneLogManager::GetJSONLog() const {
    if (_actionLogs.empty()) return "";
    nlohmann::json out = nlohmann::json::array();
    for (const ActionLog& a : _actionLogs)
        out.push_back({{"No", a.No}, {"Name", a.Name}, {"Scene", a.Scene}, {"Time", a.Time}});
    return out.dump();
}

}  // namespace Corvane::Logging
