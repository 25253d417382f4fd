/*
 * Builds an HTTP client attached to the running runtime, fills forms from the current device
 * facts, and reads both the HTTP code and the JSON body to tell whether a request was taken.
 */
#include "game/telemetry/TelemetryHttp.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "game/backend/api/AbstractAPI.h"
#include "game/backend/api/DeviceFacts.h"

namespace Corvane::Logging {

std::unique_ptr<Engine::HttpClient> TelemetryHttp::ForMainLoop() {
    auto http = std::make_unique<Engine::HttpClient>();
    if (auto* rt = Engine::Runtime::Current()) {
        http->AttachTo(*rt);
        if (rt->clock().IsVirtual()) http->SetPollWait(1);
    }
    return http;
}

void TelemetryHttp::AddDeviceFields(Engine::WwwForm& form) {
    const auto& device = SDK::DeviceFacts::Current();
    form.AddField("country", device.country);
    form.AddField("device_model", device.model.substr(0, SDK::AbstractAPI::DeviceModelLimit));
    form.AddField("language", device.language);
    form.AddField("version", device.version);
    form.AddField("platform", device.platform);
}

bool TelemetryHttp::Taken(const Engine::HttpResponse& response) {
    if (response.responseCode != 200) return false;
    // A body that is not JSON parses to a discarded value, not an exception; that is no object, so
    // the answer counts as refused.
    auto body = nlohmann::json::parse(response.body, nullptr, false);
    return body.is_object() && body.value("status", 0) == 200;
}

}  // namespace Corvane::Logging
