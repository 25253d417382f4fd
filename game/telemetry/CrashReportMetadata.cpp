/*
 * Keeps one process-wide map of texts and one listener, which Set and Clear call after changing
 * the map, so it reads the new state.
 */
#include "game/telemetry/CrashReportMetadata.h"

namespace Corvane::Logging {

std::map<std::string, std::string>& CrashReportMetadata::Values() {
    // Built on first use, so even code that runs during static initialisation finds a ready map.
    static std::map<std::string, std::string> values;
    return values;
}

std::function<void()>& CrashReportMetadata::Listener() {
    static std::function<void()> listener;
    return listener;
}

void CrashReportMetadata::Set(const std::string& key, const std::string& value) {
    auto& values = Values();
    auto it = values.find(key);
    // A missing key set to an empty text still counts as a change.
    if (it != values.end() && it->second == value) return;
    values[key] = value;
    if (Listener()) Listener()();
}

std::string CrashReportMetadata::Get(const std::string& key) {
    auto it = Values().find(key);
    return it == Values().end() ? std::string() : it->second;
}

const std::map<std::string, std::string>& CrashReportMetadata::All() {
    return Values();
}

void CrashReportMetadata::Clear() {
    Values().clear();
    if (Listener()) Listener()();
}

void CrashReportMetadata::SetListener(std::function<void()> onChanged) {
    // Replaces the earlier listener and does not call the new one for values already set.
    Listener() = std::move(onChanged);
}

}  // namespace Corvane::Logging
