/*
 * Moves events from the tracking engine to the web service by way of the buffer. Open loads the
 * buffer and registers a sink, whose Send lands in Accept and so on disk. Update decides each
 * frame whether a batch is due, and SendBatch posts it; the answer's callback either removes the
 * sent entries or sets a later attempt. All of them share _inFlight and the two times
 * _firstWaitingAt and _nextAttemptAt.
 */
#include "game/telemetry/AnalyticsCollector.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/crypto/SecureRandom.h"
#include "engine/platform/crypto/Sha256.h"
#include "engine/platform/http/WwwForm.h"
#include "engine/platform/settings/AtomicFile.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/UserDataFolder.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/telemetry/TelemetryHttp.h"
#include "game/telemetry/TrackingEngine.h"

namespace Corvane::Logging {

namespace {
// Passes each event to the collector through a plain pointer it does not own, so OnDestroy must
// take it off the tracking engine before the collector is gone.
class Forwarder : public IAnalyticsSink {
  public:
    explicit Forwarder(AnalyticsCollector* collector) : _collector(collector) {}
    void Send(const AnalyticsEvent& event) override { _collector->Accept(event); }

  private:
    AnalyticsCollector* _collector;
};

// 64 hexadecimal digits from random bytes.
std::string HexId() {
    return Engine::Sha256::Hex(Engine::SecureRandom::Bytes(32));
}
}  // namespace

void AnalyticsCollector::Start() {
    if (!_buffer) Open(Engine::UserDataFolder::Path() / "analytics");
}

void AnalyticsCollector::Open(const std::filesystem::path& folder) {
    if (_buffer) return;
    _folder = folder;
    _buffer = std::make_unique<AnalyticsBuffer>(folder / "pending.jsonl", maxBufferBytes);
    _http = TelemetryHttp::ForMainLoop();
    // The buffer already exists at this point, so a later Start will not open another. With no
    // sink set, Update never gets as far as sending.
    if (!TrackingEngine::EnableAnalytics()) {
        // Switched off: what an earlier run kept is not sent later either.
        _buffer->Clear();
        return;
    }
    // Stored events load before the sink is added, so they keep their place ahead of new ones.
    _buffer->Load();
    ReadInstallId();
    _sink = std::make_shared<Forwarder>(this);
    TrackingEngine::AddSink(_sink);
}

void AnalyticsCollector::OnDestroy() {
    if (_sink) TrackingEngine::RemoveSink(_sink);
    _sink.reset();
    // The request callback uses this object, so no request may be left to outlive it.
    if (_http) _http->CancelAll();
}

void AnalyticsCollector::ReadInstallId() {
    const auto file = _folder / "install_id";
    std::string text, error;
    // Only exactly 64 lowercase hexadecimal digits count as an id; a missing, cut or altered file
    // leads to a new one. If that cannot be written, it serves for this run only.
    if (Engine::AtomicFile::Read(file, text, error, 256) == Engine::AtomicFile::ReadResult::Ok &&
        text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos) {
        _installId = text;
        return;
    }
    _installId = HexId();
    if (!Engine::AtomicFile::Write(file, _installId, 0600, error))
        Engine::Log::Warning("Analytics: could not keep the install's id: " + error);
}

void AnalyticsCollector::Accept(const AnalyticsEvent& event) {
    // Asked again for each event, since the switch may change after Open.
    if (!TrackingEngine::EnableAnalytics()) return;
    _buffer->Push(event);
}

void AnalyticsCollector::Update() {
    if (!_buffer) return;
    if (!_sink || _inFlight || _buffer->empty()) {
        // A negative time means nothing is waiting, so the next event starts a fresh delay.
        if (_buffer->empty()) _firstWaitingAt = -1.0;
        return;
    }
    if (!TrackingEngine::EnableAnalytics()) return;
    const double now = Engine::Time::realtimeSinceStartupAsDouble();
    if (_firstWaitingAt < 0.0) _firstWaitingAt = now;
    // The retry pause comes before the size check, so a full batch waits it out too.
    if (now < _nextAttemptAt) return;
    if (_buffer->size() < batchSize && now - _firstWaitingAt < flushDelaySeconds) return;
    SendBatch();
}

void AnalyticsCollector::SendBatch() {
    const auto& settings = SDK::CorvaneSettings::Current();
    // The service takes a form value of up to 16 KB: the batch stays below that.
    constexpr size_t kMaxBatchBytes = 12 * 1024;
    const auto oldest = _buffer->Oldest(batchSize);
    std::string events = "[";
    uint64_t last = 0;
    for (const auto& entry : oldest) {
        // Numbers start at 1, so a zero last means no entry yet: the first one goes in whatever
        // its size, or it would block the queue for good. The 2 covers the comma and the closing
        // bracket: at 12200 bytes a line of 90 makes 12292, over 12288, and waits for the next
        // batch.
        if (last && events.size() + entry.line.size() + 2 > kMaxBatchBytes) break;
        if (last) events += ",";
        events += entry.line;
        last = entry.seq;
    }
    events += "]";
    Engine::WwwForm form;
    form.AddField("install_id", _installId);
    form.AddField("events", events);
    const std::string token = Engine::PlayerPrefs::GetString("Token");
    if (!token.empty()) form.AddField("token", token);
    TelemetryHttp::AddDeviceFields(form);
    // Set before the post, so the callback's reset comes after it however soon it runs.
    _inFlight = true;
    _http->PostForm(
        settings.ApiUrl() + Path, form, {}, 30.0,
        [this, last](const Engine::HttpResponse& response) {
            _inFlight = false;
            const double at = Engine::Time::realtimeSinceStartupAsDouble();
            if (TelemetryHttp::Taken(response)) {
                _buffer->RemoveThrough(last);
                ++_batchesSent;
                _backoff = 0.0;
                _firstWaitingAt = _buffer->empty() ? -1.0 : at;
                _nextAttemptAt = at;
                return;
            }
            // With the default settings the pauses run 15, 30, 60, 120, 240, 480 and then 600
            // seconds; a batch that is taken sets them back. The entries stay in the buffer, and
            // the next try builds its batch anew.
            _backoff = _backoff <= 0.0 ? retrySeconds : std::min(maxRetrySeconds, _backoff * 2.0);
            _nextAttemptAt = at + _backoff;
            Engine::Log::Info("Analytics: the collector did not take the batch (" +
                              std::to_string(response.responseCode) + "); trying again later");
        });
}

}  // namespace Corvane::Logging
