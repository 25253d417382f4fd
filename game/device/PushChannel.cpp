/*
 * Polls the web service for push messages, with at most one request outstanding. Update checks on
 * each call whether an ask is due and Ask sends it; the response handler then sets the time of the
 * next ask and passes the messages to FirebaseManager in the order received. Success clears the
 * backoff, failure lengthens it.
 */
#include "game/device/PushChannel.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/http/WwwForm.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/device/FirebaseManager.h"
#include "game/telemetry/TelemetryHttp.h"

namespace Corvane::SDK {

void PushChannel::Awake() {
    _http = Logging::TelemetryHttp::ForMainLoop();
}

void PushChannel::OnDestroy() {
    // The response handler captures this object, so pending requests must not outlive it.
    if (_http) _http->CancelAll();
}

void PushChannel::Update() {
    if (_inFlight || !FirebaseManager::IsInitialized) return;
    if (CorvaneSettings::Current().OfflineMode()) return;
    const double now = Engine::Time::realtimeSinceStartupAsDouble();
    if (now < _nextAt) return;
    // Both tokens identify the receiver, so nothing is sent until both are stored. They are read
    // anew for each ask.
    if (Engine::PlayerPrefs::GetString("Token").empty() ||
        Engine::PlayerPrefs::GetString("FCMToken").empty())
        return;
    Ask(now);
}

void PushChannel::Ask(double now) {
    (void)now;
    Engine::WwwForm form;
    form.AddField("token", Engine::PlayerPrefs::GetString("Token"));
    form.AddField("fcmId", Engine::PlayerPrefs::GetString("FCMToken"));
    auto* rt = Engine::Runtime::Current();
    const bool virtualClock = rt && rt->clock().IsVirtual();
    const int wait = virtualClock ? 0 : waitSeconds;
    form.AddField("wait", std::to_string(wait));
    _inFlight = true;
    // The timeout exceeds the server's wait by 15 seconds, 35 in all by default, so an idle long
    // poll can answer before it is cut off.
    _http->PostForm(
        CorvaneSettings::Current().ApiUrl() + Path, form, {}, wait + 15.0,
        [this, virtualClock](const Engine::HttpResponse& response) {
            _inFlight = false;
            const double at = Engine::Time::realtimeSinceStartupAsDouble();
            if (!Logging::TelemetryHttp::Taken(response)) {
                // With the defaults the pauses after repeated failures are 5, 10, 20, 40, 80 and
                // then 120 seconds.
                _backoff = _backoff <= 0.0 ? retrySeconds : std::min(maxRetrySeconds, 2 * _backoff);
                _nextAt = at + _backoff;
                return;
            }
            _backoff = 0.0;
            _nextAt =
                at + (virtualClock ? std::max(pollInterval, virtualPollInterval) : pollInterval);
            auto body = nlohmann::json::parse(response.body, nullptr, false);
            const auto messages =
                body.value("data", nlohmann::json::object()).value("messages", nlohmann::json());
            if (!messages.is_array()) return;
            for (const auto& m : messages) {
                if (!m.is_object()) continue;
                FirebaseManager::MessageData data;
                const auto fields = m.value("data", nlohmann::json::object());
                // Message data holds strings only; fields of other JSON types are dropped.
                for (const auto& [key, value] : fields.items())
                    if (value.is_string()) data[key] = value.get<std::string>();
                _lastBody = m.value("body", "");
                ++_received;
                Engine::Log::Info("Push message: " + _lastBody);
                FirebaseManager::OnMessageReceived(data);
            }
        });
}

}  // namespace Corvane::SDK
